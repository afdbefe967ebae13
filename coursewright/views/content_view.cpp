#include "coursewright/views/content_view.h"

#include "coursewright/views/chapter_view.h"

namespace coursewright {

CContentView::CContentView(QWidget* parent) : HtmlView(parent)
{
    setObjectName(QStringLiteral("CContentView"));
}

void CContentView::Navigate2(const std::string& target) { NavigateView(*this, target); }

}  // namespace coursewright
