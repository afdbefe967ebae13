// The dispatch map of _DFormavel and the library's class table and exports.
#include "formula/control/formavel_ctrl.h"

namespace formula::control {
namespace {

using namespace platform::com;
using C = CFormavelCtrl;

// Binds each dispid and name to a member of CFormavelCtrl. A property's get and put share one
// dispid. Some members appear twice: GetLexemText and SetLexemText are methods at dispids 5 and 6
// and also the LexemText property at 49. GetState and SetState likewise back both 7/8 and State at
// 50. IsGraficFormulaValid answers both 47 and CheckGraphicFormulaValid at 56. A host therefore
// reaches the same state by either number.
constexpr DispatchMember<C> kMembers[] = {
    method<&C::AboutBox>(disp::AboutBox, "AboutBox"),
    propertyGet<&C::backColor>(disp::BackColor, "BackColor"),
    propertyPut<&C::setBackColor>(disp::BackColor, "BackColor"),
    propertyGet<&C::locked>(disp::Locked, "Locked"),
    propertyPut<&C::setLocked>(disp::Locked, "Locked"),
    propertyGet<&C::scrollingLocked>(disp::ScrollingLocked, "ScrollingLocked"),
    propertyPut<&C::setScrollingLocked>(disp::ScrollingLocked, "ScrollingLocked"),
    propertyGet<&C::eliminateBrackets>(disp::EliminateBrackets, "EliminateBrackets"),
    propertyPut<&C::setEliminateBrackets>(disp::EliminateBrackets, "EliminateBrackets"),
    method<&C::GetLexemText>(disp::GetLexemText, "GetLexemText"),
    method<&C::SetLexemText>(disp::SetLexemText, "SetLexemText"),
    method<&C::GetState>(disp::GetState, "GetState"),
    method<&C::SetState>(disp::SetState, "SetState"),
    method<&C::UseEditor>(disp::UseEditor, "UseEditor"),
    method<&C::Copy>(disp::Copy, "Copy"),
    method<&C::Paste>(disp::Paste, "Paste"),
    method<&C::Clear>(disp::Clear, "Clear"),
    method<&C::DeleteSelection>(disp::DeleteSelection, "DeleteSelection"),
    method<&C::Cut>(disp::Cut, "Cut"),
    method<&C::ShowToolsDlg>(disp::ShowToolsDlg, "ShowToolsDlg"),
    method<&C::HideToolsDlg>(disp::HideToolsDlg, "HideToolsDlg"),
    method<&C::GetMathMLText>(disp::GetMathMLText, "GetMathMLText"),
    method<&C::GetAplanText>(disp::GetAplanText, "GetAplanText"),
    method<&C::SetAplanText>(disp::SetAplanText, "SetAplanText"),
    method<&C::UseViewer>(disp::UseViewer, "UseViewer"),
    method<&C::SetOperationResult>(disp::SetOperationResult, "SetOperationResult"),
    method<&C::SetDefultFontSize>(disp::SetDefultFontSize, "SetDefultFontSize"),
    method<&C::GetDefaulFontWidth>(disp::GetDefaulFontWidth, "GetDefaulFontWidth"),
    method<&C::GetDefaultFontHeight>(disp::GetDefaultFontHeight, "GetDefaultFontHeight"),
    method<&C::SetTopLeftPosition>(disp::SetTopLeftPosition, "SetTopLeftPosition"),
    method<&C::GetOptimalSize>(disp::GetOptimalSize, "GetOptimalSize"),
    method<&C::Undo>(disp::Undo, "Undo"),
    method<&C::CanUndo>(disp::CanUndo, "CanUndo"),
    method<&C::Redo>(disp::Redo, "Redo"),
    method<&C::CanRedo>(disp::CanRedo, "CanRedo"),
    method<&C::AddLexem>(disp::AddLexem, "AddLexem"),
    method<&C::SetGridData>(disp::SetGridData, "SetGridData"),
    method<&C::AddTool>(disp::AddTool, "AddTool"),
    method<&C::AddToolsGroup>(disp::AddToolsGroup, "AddToolsGroup"),
    method<&C::IsFormulaValid>(disp::IsFormulaValid, "IsFormulaValid"),
    method<&C::RemoveAllTools>(disp::RemoveAllTools, "RemoveAllTools"),
    method<&C::SetLanguge>(disp::SetLanguge, "SetLanguge"),
    method<&C::GetLanguage>(disp::GetLanguage, "GetLanguage"),
    method<&C::SetSchoolClass>(disp::SetSchoolClass, "SetSchoolClass"),
    method<&C::GetSelectedLexemText>(disp::GetSelectedLexemText, "GetSelectedLexemText"),
    method<&C::GetValidAplanText>(disp::GetValidAplanText, "GetValidAplanText"),
    method<&C::CopyAll>(disp::CopyAll, "CopyAll"),
    method<&C::CutAll>(disp::CutAll, "CutAll"),
    method<&C::PasteAll>(disp::PasteAll, "PasteAll"),
    method<&C::UseTransformer>(disp::UseTransformer, "UseTransformer"),
    method<&C::IsGraficFormulaValid>(disp::IsGraficFormulaValid, "IsGraficFormulaValid"),
    method<&C::SetLexemOperationResult>(disp::SetLexemOperationResult, "SetLexemOperationResult"),
    propertyGet<&C::GetLexemText>(disp::LexemText, "LexemText"),
    propertyPut<&C::SetLexemText>(disp::LexemText, "LexemText"),
    propertyGet<&C::GetState>(disp::State, "State"),
    propertyPut<&C::SetState>(disp::State, "State"),
    method<&C::SetMathMLText>(disp::SetMathMLText, "SetMathMLText"),
    propertyGet<&C::showAggregativeSymbol>(disp::ShowAggregativeSymbol, "ShowAggregativeSymbol"),
    propertyPut<&C::setShowAggregativeSymbol>(disp::ShowAggregativeSymbol, "ShowAggregativeSymbol"),
    propertyGet<&C::colorAggregativeSymbol>(disp::ColorAggregativeSymbol, "ColorAggregativeSymbol"),
    propertyPut<&C::setColorAggregativeSymbol>(disp::ColorAggregativeSymbol, "ColorAggregativeSymbol"),
    method<&C::GetOptimalHeight>(disp::GetOptimalHeight, "GetOptimalHeight"),
    method<&C::GetOptimalWidth>(disp::GetOptimalWidth, "GetOptimalWidth"),
    method<&C::IsGraficFormulaValid>(disp::CheckGraphicFormulaValid, "CheckGraphicFormulaValid"),
    // Stock properties; the stock BackColor is the same colour as dispid 1.
    propertyGet<&C::backColor>(DISPID_BACKCOLOR, "StockBackColor"),
    propertyPut<&C::setBackColor>(DISPID_BACKCOLOR, "StockBackColor"),
    propertyGet<&C::caption>(DISPID_CAPTION, "Caption"),
    propertyPut<&C::setCaption>(DISPID_CAPTION, "Caption"),
    propertyGet<&C::font>(DISPID_FONT, "Font"),
    propertyPut<&C::setFont>(DISPID_FONT, "Font"),
    propertyGet<&C::borderStyle>(DISPID_BORDERSTYLE, "BorderStyle"),
    propertyPut<&C::setBorderStyle>(DISPID_BORDERSTYLE, "BorderStyle"),
    propertyGet<&C::appearance>(DISPID_APPEARANCE, "Appearance"),
    propertyPut<&C::setAppearance>(DISPID_APPEARANCE, "Appearance"),
};
// Checked at compile time, so a table that validDispatchTable rejects stops the build rather than
// failing at dispatch.
static_assert(validDispatchTable(kMembers));

// The outgoing _DFormavelEvents interface, with dispids from the event namespace. Parameter lists
// follow the signatures noted in formavel_ids.h: a 32-bit vertex, then one or two strings. Entries
// with {} take no arguments. The order of paramTypes must match the order in which the control
// passes arguments when it fires the event.
constexpr EventMember kEvents[] = {
    {event::FormulaChanged, "FormulaChanged", {}},
    {event::OperationDragDrop, "OperationDragDrop", paramTypes<std::int32_t, std::string, std::string>},
    {event::OperationLClick, "OperationLClick", {}},
    {event::OperationRClick, "OperationRClick", paramTypes<std::int32_t, std::string>},
    {event::OperationDblClick, "OperationDblClick", paramTypes<std::int32_t, std::string>},
    {event::FormulaTransformed, "FormulaTransformed", {}},
    {event::ToolsDialogClosed, "ToolsDialogClosed", {}},
};

// Published names of GrFormulaCheckFlags for the type library. Each value is 0x40000000 plus n,
// which IsGraficFormulaValid reads as bit 1 << n. For example, CF_POINT, 0x40000002, stands for
// bit 4, and CF_DEFAULT for bit 1.
constexpr EnumValue kCheckFlags[] = {
    {"CF_DEFAULT", CF_DEFAULT},       {"CF_NAME_ONLY", CF_NAME_ONLY},         {"CF_POINT", CF_POINT},
    {"CF_EQUATION", CF_EQUATION},     {"CF_EXPRESSION", CF_EXPRESSION},       {"CF_AXIS_POINT", CF_AXIS_POINT},
    {"CF_AXIS_INTERVAL", CF_AXIS_INTERVAL},
};

// Library id, version 1.0 and name. The same entry feeds typeLibrary() and the module exports, so
// both report one identity.
constexpr TypeLibraryEntry kLibrary{LIBID_Formavel, 1, 0, "FORMAVELLib"};

// Factory for CLSID_FormavelPropPage. It builds the control's single property page, which carries
// the "General" caption and no controls, and returns the interface requested by iid through
// object.
HRESULT createPropertyPage(const IID& iid, void** object)
{
    return createEmptyPropertyPage(kFormavelPropPageCaption, iid, object);
}

// Class table the module exports: CLSID, ProgID, an empty third field, description and factory.
// Creating by CLSID_Formavel runs createObject<CFormavelCtrl>, and creating by
// CLSID_FormavelPropPage runs createPropertyPage.
constexpr ClassEntry kClasses[] = {
    {CLSID_Formavel, kFormavelProgId, "", kFormavelDescription, &createObject<CFormavelCtrl>},
    {CLSID_FormavelPropPage, kFormavelPropPageProgId, "", "Formavel Property Page", &createPropertyPage},
};

}  // namespace

// Describes _DFormavel from kMembers, _DFormavelEvents from kEvents and the enumeration from
// kCheckFlags. Because the dispatch description is generated from kMembers, the type library and
// runtime dispatch cannot disagree.
std::shared_ptr<const TypeLibraryDescription> CFormavelCtrl::typeLibrary()
{
    // A function-local static is built once, on the first call, and its initialisation is
    // thread-safe under C++11. Every later call shares that one immutable description.
    static const auto library = std::make_shared<const TypeLibraryDescription>(TypeLibraryDescription{
        kLibrary.libid, kLibrary.major, kLibrary.minor, std::string(kLibrary.name),
        {describeDispatch<C>("_DFormavel", DIID__DFormavel, kMembers),
         describeEvents("_DFormavelEvents", DIID__DFormavelEvents, kEvents),
         describeEnumeration("GrFormulaCheckFlags", kCheckFlags)}});
    // Each call returns another owner of the same object, so callers may keep it past any one
    // control's lifetime.
    return library;
}

// The member table that DispatchObject dispatches through, shared by all instances of the control.
std::span<const DispatchMember<CFormavelCtrl>> CFormavelCtrl::dispatchMembers()
{
    // kMembers has static storage, so the span never dangles.
    return kMembers;
}

}  // namespace formula::control

// Publishes kClasses together with kLibrary as the module's entry points, so class creation and
// type-library lookup both come from the tables above.
TESSALY_COM_EXPORTS_WITH_LIBRARY(formula::control::kClasses, &formula::control::kLibrary)
