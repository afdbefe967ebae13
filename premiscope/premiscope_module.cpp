// The dispatch map of _DPremiscope and the library's class table and exports.
#include "premiscope/premiscope_ctrl.h"

namespace premiscope {
namespace {

using namespace platform::com;
using C = CPremiscopeCtrl;

// Maps dispatch ids to members. Each property registers a get and a put entry under the same id
// and name.
constexpr DispatchMember<C> kMembers[] = {
    method<&C::SetCondition>(disp::SetCondition, "SetCondition"),
    method<&C::GetStartFormula>(disp::GetStartFormula, "GetStartFormula"),
    method<&C::GetOptimalHeight>(disp::GetOptimalHeight, "GetOptimalHeight"),
    propertyGet<&C::gridColor>(disp::GridColor, "GridColor"),
    propertyPut<&C::setGridColor>(disp::GridColor, "GridColor"),
    method<&C::IsNeedUserInputToBegin>(disp::IsNeedUserInputToBegin, "IsNeedUserInputToBegin"),
    method<&C::GetTaskJobAttribute>(disp::GetTaskJobAttribute, "GetTaskJobAttribute"),
    method<&C::GetTaskJobFormulaByType>(disp::GetTaskJobFormulaByType, "GetTaskJobFormulaByType"),
    propertyGet<&C::guiFont>(disp::GuiFont, "GuiFont"),
    propertyPut<&C::setGuiFont>(disp::GuiFont, "GuiFont"),
    propertyGet<&C::backColor>(disp::BackColor, "BackColor"),
    propertyPut<&C::setBackColor>(disp::BackColor, "BackColor"),
    propertyGet<&C::foreColor>(disp::ForeColor, "ForeColor"),
    propertyPut<&C::setForeColor>(disp::ForeColor, "ForeColor"),
    propertyGet<&C::font>(disp::Font, "Font"),
    propertyPut<&C::setFont>(disp::Font, "Font"),
};
// The table is checked at compile time by validDispatchTable.
static_assert(validDispatchTable(kMembers));

constexpr TypeLibraryEntry kLibrary{LIBID_Premiscope, 1, 0, "PremiscopeLib"};

// Registers the one creatable class, which is built through createObject<CPremiscopeCtrl>.
constexpr ClassEntry kClasses[] = {
    {CLSID_Premiscope, kPremiscopeProgId, "", kPremiscopeDescription, &createObject<CPremiscopeCtrl>},
};

}  // namespace

std::span<const DispatchMember<CPremiscopeCtrl>> CPremiscopeCtrl::dispatchMembers()
{
    return kMembers;
}

// The description is built once, on the first call, and the same shared object is returned after
// that. C++ makes the initialisation of a function-local static thread-safe.
std::shared_ptr<const TypeLibraryDescription> CPremiscopeCtrl::typeLibrary()
{
    // The event interface has no events.
    static const auto library = std::make_shared<const TypeLibraryDescription>(TypeLibraryDescription{
        kLibrary.libid, kLibrary.major, kLibrary.minor, std::string(kLibrary.name),
        {describeDispatch<C>("_DPremiscope", DIID__DPremiscope, kMembers),
         describeEvents("_DPremiscopeEvents", DIID__DPremiscopeEvents, {})}});
    return library;
}

}  // namespace premiscope

// Exports the class table together with the type library entry.
TESSALY_COM_EXPORTS_WITH_LIBRARY(premiscope::kClasses, &premiscope::kLibrary)
