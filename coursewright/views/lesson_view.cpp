#include "coursewright/views/lesson_view.h"

#include <QVBoxLayout>

#include "coursewright/views/chapter_view.h"

namespace coursewright {

CLessonView::CLessonView(QWidget* parent) : HtmlView(parent)
{
    setObjectName(QStringLiteral("CLessonView"));
}

void CLessonView::Navigate2(const std::string& target) { NavigateView(*this, target); }

CLessonFrame::CLessonFrame(QWidget* parent) : QWidget(parent), m_view(new CLessonView(this))
{
    setObjectName(QStringLiteral("CLessonFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

}  // namespace coursewright
