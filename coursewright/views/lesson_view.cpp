#include "coursewright/views/lesson_view.h"

#include "coursewright/views/chapter_view.h"

namespace coursewright {

CLessonView::CLessonView(QWidget* parent) : HtmlView(parent)
{
    setObjectName(QStringLiteral("CLessonView"));
}

void CLessonView::Navigate2(const std::string& target) { NavigateView(*this, target); }

}  // namespace coursewright
