// The dispatch map of _DPathmentor.
#include "pathmentor/pathmentor_ctrl.h"

namespace pathmentor {
namespace {

using namespace platform::com;
using C = CPathmentorCtrl;

// Each entry binds a dispid from pathmentor_ids.h and a name to a member of CPathmentorCtrl. A
// property's get and put share one dispid and one name, so GuideDocFile appears twice: once
// through propertyGet, once through propertyPut. The getter showExtendedTransformationsValue is
// exposed under the plain name ShowExtendedTransformations.
constexpr DispatchMember<C> kMembers[] = {
    method<&C::InitializeGuide>(disp::InitializeGuide, "InitializeGuide"),
    method<&C::InitializeGuideContent>(disp::InitializeGuideContent, "InitializeGuideContent"),
    method<&C::FillRecomendedCommonChapter>(disp::FillRecomendedCommonChapter, "FillRecomendedCommonChapter"),
    method<&C::ReleaseRecomendedCommonChapter>(disp::ReleaseRecomendedCommonChapter,
                                               "ReleaseRecomendedCommonChapter"),
    propertyGet<&C::guideDocFile>(disp::GuideDocFile, "GuideDocFile"),
    propertyPut<&C::setGuideDocFile>(disp::GuideDocFile, "GuideDocFile"),
    propertyGet<&C::sendExtendedInformation>(disp::SendExtendedInformation, "SendExtendedInformation"),
    propertyPut<&C::setSendExtendedInformation>(disp::SendExtendedInformation, "SendExtendedInformation"),
    propertyGet<&C::showExtendedTransformationsValue>(disp::ShowExtendedTransformations,
                                                      "ShowExtendedTransformations"),
    propertyPut<&C::setShowExtendedTransformations>(disp::ShowExtendedTransformations,
                                                    "ShowExtendedTransformations"),
    propertyGet<&C::locked>(disp::Locked, "Locked"),
    propertyPut<&C::setLocked>(disp::Locked, "Locked"),
    propertyGet<&C::showRecomendedChapter>(disp::ShowRecomendedChapter, "ShowRecomendedChapter"),
    propertyPut<&C::setShowRecomendedChapter>(disp::ShowRecomendedChapter, "ShowRecomendedChapter"),
    propertyGet<&C::barFrameColor>(disp::BarFrameColor, "BarFrameColor"),
    propertyPut<&C::setBarFrameColor>(disp::BarFrameColor, "BarFrameColor"),
    method<&C::ParseLanguageFile>(disp::ParseLanguageFile, "ParseLanguageFile"),
    propertyGet<&C::backColor>(disp::BackColor, "BackColor"),
    propertyPut<&C::setBackColor>(disp::BackColor, "BackColor"),
    propertyGet<&C::foreColor>(disp::ForeColor, "ForeColor"),
    propertyPut<&C::setForeColor>(disp::ForeColor, "ForeColor"),
};
// Runs at compile time, so a table that validDispatchTable rejects stops the build instead of
// failing at the first call from a host.
static_assert(validDispatchTable(kMembers));

// The outgoing events of _DPathmentorEvents. Each paramTypes list fixes the order of arguments the
// host's sink receives. For example, ApplyingTransformation carries a 32-bit number and two
// strings, which the test's OnApplyingTransformation takes as aplan, action and params.
constexpr EventMember kEvents[] = {
    {event::ApplyingTransformation, "ApplyingTransformation", paramTypes<std::uint32_t, std::string, std::string>},
    {event::ApplyingTransformationExt, "ApplyingTransformationExt",
     paramTypes<std::uint32_t, std::uint8_t, std::string, VARIANT_BOOL, VARIANT_BOOL, VARIANT_BOOL, std::uint8_t,
                std::string>},
    {event::ShowExtendedHowTodo, "ShowExtendedHowTodo", paramTypes<std::string>},
};

}  // namespace

// Returns the table kept in static storage, so callers may hold the span for as long as they like.
std::span<const DispatchMember<CPathmentorCtrl>> CPathmentorCtrl::dispatchMembers()
{
    return kMembers;
}

std::shared_ptr<const TypeLibraryDescription> CPathmentorCtrl::typeLibrary()
{
    // A function-local static, so the description is built once on the first call and the same
    // shared_ptr is returned after that. Its version 1.0 and name match kLibrary in
    // pathmentor_module.cpp. It describes two interfaces: the dispatch interface from kMembers and
    // the events from kEvents.
    static const auto library = std::make_shared<const TypeLibraryDescription>(TypeLibraryDescription{
        LIBID_Pathmentor, 1, 0, "PathmentorLib",
        {describeDispatch<C>("_DPathmentor", DIID__DPathmentor, kMembers),
         describeEvents("_DPathmentorEvents", DIID__DPathmentorEvents, kEvents)}});
    return library;
}

}  // namespace pathmentor
