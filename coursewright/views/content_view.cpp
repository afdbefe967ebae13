#include "coursewright/views/content_view.h"

#include <QVBoxLayout>

#include "coursewright/views/chapter_view.h"

namespace coursewright {

CContentView::CContentView(QWidget* parent) : HtmlView(parent)
{
    setObjectName(QStringLiteral("CContentView"));
}

void CContentView::Navigate2(const std::string& target) { NavigateView(*this, target); }

CContentFrame::CContentFrame(QWidget* parent) : QWidget(parent), m_view(new CContentView(this))
{
    setObjectName(QStringLiteral("CContentFrame"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_view);
}

}  // namespace coursewright
