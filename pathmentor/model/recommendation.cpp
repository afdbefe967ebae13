/*
 * Builds the entries offered for a sign from the shown chapters. It first adds a copy of the
 * earliest own-step item (type 1, aplan kOwnStepAplan) when offersOwnStep allows it. It then adds,
 * in chapter order, a copy of each qualifying formula item, cut down to the formulas that name the
 * sign. If there is no own-step item, the fault goes to stderr and a message box, and only the
 * second pass runs.
 */
#include "pathmentor/model/recommendation.h"

#include <cstdio>

#include "pathmentor/model/model_text.h"
#include "platform/message_box.h"

namespace pathmentor {

bool offersOwnStep(int sign)
{
    switch (sign) {
    case 0:
    case 8:
    case 9:
    case 12:
    case 17: return false;
    default: return true;
    }
}

namespace {

// A copy of the item as a formula item with the given formulas.
std::unique_ptr<TransformationItem> formulaCopy(const TransformationItem& item, std::vector<GuideFormula> formulas)
{
    // A plain or graph source's formulaChoice is not carried over, so the copy has it false.
    auto copy = std::make_unique<TransformationItem>(item);
    if (item.view != ItemView::Formula)
        copy->formulaChoice = false;
    copy->view = ItemView::Formula;
    copy->formulas = std::move(formulas);
    copy->graphText.clear();
    return copy;
}

// Null chapters are skipped; a visit that returns false ends the whole walk, not just the current
// chapter.
template <typename Visit>
void forEachItem(std::span<GuideChapter* const> chapters, Visit&& visit)
{
    for (const GuideChapter* chapter : chapters) {
        if (!chapter)
            continue;
        for (const auto& group : chapter->groups)
            for (const auto& item : group->items)
                if (!visit(*item))
                    return;
    }
}

}  // namespace

std::vector<std::unique_ptr<TransformationItem>> selectRecommendedItems(std::span<GuideChapter* const> shownChapters,
                                                                        int sign)
{
    std::vector<std::unique_ptr<TransformationItem>> copies;

    const TransformationItem* ownStep = nullptr;
    forEachItem(shownChapters, [&](const TransformationItem& item) {
        if (item.type == 1 && item.aplan == kOwnStepAplan)
            ownStep = &item;
        return ownStep == nullptr;
    });
    if (!ownStep) {
        std::fputs("Error fill of the recomending common chapter\n", stderr);
        platform::showMessage(detail::messageText("erCommonChapter"), "");
    } else if (offersOwnStep(sign)) {
        // Only its first formula; an own-step item without formulas (or of
        // another view) still gives its copy, with no formula.
        std::vector<GuideFormula> first;
        if (ownStep->view == ItemView::Formula && !ownStep->formulas.empty())
            first.push_back(ownStep->formulas.front());
        copies.push_back(formulaCopy(*ownStep, std::move(first)));
    }

    forEachItem(shownChapters, [&](const TransformationItem& item) {
        if (item.view != ItemView::Formula)
            return true;
        // Sign 17 admits every formula item; other signs admit only type 1 items with aplan below
        // 5000.
        if (sign != 17 && !(item.type == 1 && item.aplan < 5000))
            return true;
        std::vector<GuideFormula> matching;
        // With formulas {4,7} and {6,0}, sign 7 keeps only the first and sign 5 keeps none, so the
        // item gives no entry.
        for (const GuideFormula& formula : item.formulas)
            if (formula.sign1 == sign || formula.sign2 == sign)
                matching.push_back(formula);
        if (!matching.empty())
            copies.push_back(formulaCopy(item, std::move(matching)));
        return true;
    });
    return copies;
}

}  // namespace pathmentor
