// The suite's components as the install registered them: each type library
// under its LIBID and version in the machine hive, the descriptions their
// objects serve of their dispatch and event interfaces and enumerations,
// the Properties verb's property frame and the formula control's
// design-time drawing. Over a copy of the installed machine hive; the
// screenshots components_*.png go into this build folder.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QImage>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QWidget>

#include <algorithm>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "constructions/plotwise/component/plotwise_ids.h"
#include "constructions/tickrule/tickrule_ids.h"
#include "formula/control/formavel_ids.h"
#include "pathmentor/pathmentor_ids.h"
#include "platform/com/com.h"
#include "platform/registry.h"
#include "premiscope/premiscope_ids.h"

namespace platform::com {
namespace {

namespace fs = std::filesystem;
using registry::Hive;

// Install root with a trailing slash, so relative paths such as kernel/bin/Formavel.so append
// directly. The hive copy and the expected library paths are both built from it.
const std::string kRoot = TESSALY_INSTALL_ROOT "/";

// How a published row is served. Method is invoked as a method. Property has a get with no
// parameters and a put with one. Get has the get alone. The type-info test maps these onto
// InvokeKind.
enum class Kind { Method, Property, Get };
// One published dispatch row. It is matched against a described function by id together with
// invoke kind, because a property's get and put share one dispid.
struct Member {
    DISPID id;
    const char* name;
    Kind kind;
    // Compared only for Method rows. Property and Get rows are checked against a parameterless get
    // whatever this field holds.
    std::size_t args;  // of the method; a property's put takes one
};
// One creatable class of a library. Its CLSID creates the object, and the type info that object
// hands out must carry this IID, this interface name and exactly these members, no more and no
// fewer.
struct Class {
    CLSID clsid;
    IID iid;
    const char* interfaceName;
    std::vector<Member> members;  // the published rows: what this class serves, all of it
};
// One event of the library's event interface. Events are compared by position, so the order of
// these rows must match the described order.
struct EventRow {
    DISPID id;
    const char* name;
    std::size_t args;
};
// An enumeration looked up in the library by name. Its values are compared pairwise in order, name
// first, then numeric value.
struct Enumeration {
    const char* name;
    std::vector<std::pair<const char*, std::int32_t>> values;
};
// One installed type library: its file name under kernel/bin, its registered LIBID, its classes,
// and its event interface with events and enumerations. An empty events list still requires the
// event interface to be described, with zero functions.
struct Component {
    const char* library;
    Guid libid;
    std::vector<Class> classes;
    const char* eventsName;
    IID eventsIid;
    std::vector<EventRow> events;
    std::vector<Enumeration> enumerations;
};

// Builds the expected table once, on the first call, into function-local statics and returns a
// reference, so every test walks the same rows.
const std::vector<Component>& components()
{
    using K = Kind;
    namespace pw = constructions::plotwise;
    namespace tr = constructions::tickrule;
    // The persistent classes' text (dispid 200) and the members every graph
    // construction shares, ahead of its own from dispid 57.
    static const Member kXml{200, "xml", K::Property, 1};
    // Prepends the shared construction rows to a class's own rows. The shared rows are xml at 200,
    // then dispids 1 to 16 with 10 and 11 absent. For example, ISegment ends up with these 15
    // shared rows followed by PointA at 57 and PointB at 58.
    const auto construction = [](std::vector<Member> own) {
        std::vector<Member> rows = {kXml,
                                    {1, "Name", K::Property, 1},
                                    {2, "Color", K::Property, 1},
                                    {3, "Draw", K::Method, 2},
                                    {4, "Visible", K::Property, 1},
                                    {5, "Task", K::Property, 1},
                                    {6, "ShowName", K::Property, 1},
                                    {7, "getFunctionValue", K::Method, 2},
                                    {8, "Init", K::Method, 1},
                                    {9, "LineWidth", K::Property, 1},
                                    {12, "IntervalLeft", K::Property, 1},
                                    {13, "IntervalLeftIsInfinite", K::Property, 1},
                                    {14, "IntervalRight", K::Property, 1},
                                    {15, "IntervalRightIsInfinite", K::Property, 1},
                                    {16, "UseInterval", K::Property, 1}};
        // The own rows go after the shared ones. Their order has no effect, because the checks
        // search by id and kind rather than by position.
        rows.insert(rows.end(), own.begin(), own.end());
        return rows;
    };
    // Coefficient properties at 57 to 60, shared by several curve classes. The quadric class takes
    // only the first three (A, b and C) through the iterator range in its row.
    static const std::vector<Member> kCurveABCD = {
        {57, "A", K::Property, 1}, {58, "b", K::Property, 1}, {59, "C", K::Property, 1}, {60, "D", K::Property, 1}};
    // Expected rows per library, in the order Formavel, Pathmentor, Premiscope, Plotwise,
    // Tickrule. Negative dispids are the standard stock ones, such as -552 AboutBox and -501
    // BackColor. Names, spelling included, must equal the described names exactly, since both
    // GetIDsOfNames and the name comparison use them verbatim.
    static const std::vector<Component> table = {
        {"Formavel.so",
         formula::control::LIBID_Formavel,
         {{formula::control::CLSID_Formavel,
           formula::control::DIID__DFormavel,
           "_DFormavel",
           {{-552, "AboutBox", K::Method, 0}, {1, "BackColor", K::Property, 1}, {2, "Locked", K::Property, 1},
            {3, "ScrollingLocked", K::Property, 1}, {4, "EliminateBrackets", K::Property, 1},
            {5, "GetLexemText", K::Method, 0}, {6, "SetLexemText", K::Method, 1}, {7, "GetState", K::Method, 0},
            {8, "SetState", K::Method, 1}, {9, "UseEditor", K::Method, 0}, {10, "Copy", K::Method, 0},
            {11, "Paste", K::Method, 0}, {12, "Clear", K::Method, 0}, {13, "DeleteSelection", K::Method, 0},
            {14, "Cut", K::Method, 0}, {15, "ShowToolsDlg", K::Method, 1}, {16, "HideToolsDlg", K::Method, 1},
            {17, "GetMathMLText", K::Method, 0}, {18, "GetAplanText", K::Method, 0},
            {19, "SetAplanText", K::Method, 1}, {20, "UseViewer", K::Method, 0},
            {22, "SetOperationResult", K::Method, 2}, {23, "SetDefultFontSize", K::Method, 2},
            {24, "GetDefaulFontWidth", K::Method, 0}, {25, "GetDefaultFontHeight", K::Method, 0},
            {26, "SetTopLeftPosition", K::Method, 2}, {27, "GetOptimalSize", K::Method, 2},
            {28, "Undo", K::Method, 0}, {29, "CanUndo", K::Method, 0}, {30, "Redo", K::Method, 0},
            {31, "CanRedo", K::Method, 0}, {32, "AddLexem", K::Method, 1}, {33, "SetGridData", K::Method, 7},
            {34, "AddTool", K::Method, 1}, {35, "AddToolsGroup", K::Method, 1}, {36, "IsFormulaValid", K::Method, 0},
            {37, "RemoveAllTools", K::Method, 0}, {38, "SetLanguge", K::Method, 1},
            {39, "GetLanguage", K::Method, 0}, {40, "SetSchoolClass", K::Method, 1},
            {41, "GetSelectedLexemText", K::Method, 1}, {42, "GetValidAplanText", K::Method, 1},
            {43, "CopyAll", K::Method, 0}, {44, "CutAll", K::Method, 0}, {45, "PasteAll", K::Method, 1},
            {46, "UseTransformer", K::Method, 0}, {47, "IsGraficFormulaValid", K::Method, 1},
            {48, "SetLexemOperationResult", K::Method, 2}, {49, "LexemText", K::Property, 1},
            {50, "State", K::Property, 1}, {51, "SetMathMLText", K::Method, 1},
            {52, "ShowAggregativeSymbol", K::Property, 1}, {53, "ColorAggregativeSymbol", K::Property, 1},
            {54, "GetOptimalHeight", K::Method, 0}, {55, "GetOptimalWidth", K::Method, 0},
            {56, "CheckGraphicFormulaValid", K::Method, 1},
            // The stock colour is named apart from dispid 1's BackColor, so a
            // look-up by name stays unambiguous.
            {-501, "StockBackColor", K::Property, 1}, {-518, "Caption", K::Property, 1},
            {-512, "Font", K::Property, 1}, {-504, "BorderStyle", K::Property, 1},
            {-520, "Appearance", K::Property, 1}}}},
         "_DFormavelEvents",
         formula::control::DIID__DFormavelEvents,
         {{1, "FormulaChanged", 0}, {2, "OperationDragDrop", 3}, {3, "OperationLClick", 0},
          {4, "OperationRClick", 2}, {5, "OperationDblClick", 2}, {6, "FormulaTransformed", 0},
          {7, "ToolsDialogClosed", 0}},
         {{"GrFormulaCheckFlags",
           {{"CF_DEFAULT", 0x40000000}, {"CF_NAME_ONLY", 0x40000001}, {"CF_POINT", 0x40000002},
            {"CF_EQUATION", 0x40000003}, {"CF_EXPRESSION", 0x40000004}, {"CF_AXIS_POINT", 0x40000005},
            {"CF_AXIS_INTERVAL", 0x40000006}}}}},
        {"Pathmentor.so",
         pathmentor::LIBID_Pathmentor,
         {{pathmentor::CLSID_Pathmentor,
           pathmentor::DIID__DPathmentor,
           "_DPathmentor",
           {{7, "InitializeGuide", K::Method, 0}, {8, "InitializeGuideContent", K::Method, 1},
            {9, "FillRecomendedCommonChapter", K::Method, 1}, {11, "ReleaseRecomendedCommonChapter", K::Method, 0},
            {12, "GuideDocFile", K::Property, 1}, {-501, "BackColor", K::Property, 1},
            {-513, "ForeColor", K::Property, 1}, {15, "SendExtendedInformation", K::Property, 1},
            {16, "ShowExtendedTransformations", K::Property, 1}, {17, "Locked", K::Property, 1},
            {18, "ShowRecomendedChapter", K::Property, 1}, {19, "BarFrameColor", K::Property, 1},
            {20, "ParseLanguageFile", K::Method, 1}}}},
         "_DPathmentorEvents",
         pathmentor::DIID__DPathmentorEvents,
         {{1, "ApplyingTransformation", 3}, {2, "ApplyingTransformationExt", 8}, {3, "ShowExtendedHowTodo", 1}},
         {}},
        {"Premiscope.so",
         premiscope::LIBID_Premiscope,
         {{premiscope::CLSID_Premiscope,
           premiscope::DIID__DPremiscope,
           "_DPremiscope",
           {{1, "SetCondition", K::Method, 1}, {2, "GetStartFormula", K::Method, 0},
            // Hosts call dispid 3 by number; its published name.
            {3, "GetOptimalHeight", K::Method, 0}, {-501, "BackColor", K::Property, 1},
            {-513, "ForeColor", K::Property, 1}, {-512, "Font", K::Property, 1}, {51, "GridColor", K::Property, 1},
            {52, "IsNeedUserInputToBegin", K::Method, 0}, {53, "GetTaskJobAttribute", K::Method, 1},
            {54, "GetTaskJobFormulaByType", K::Method, 1}, {55, "GuiFont", K::Property, 1}}}},
         "_DPremiscopeEvents",
         premiscope::DIID__DPremiscopeEvents,
         {},
         {}},
        {"Plotwise.so",
         pw::LIBID_Plotwise,
         {{pw::CLSID_ZezidoziBuilder, pw::IID_IZezidoziBuilder, "IZezidoziBuilder", {{1, "Tasks", K::Get, 0}}},
          {pw::CLSID_Tasks,
           pw::IID_ITasks,
           "ITasks",
           // GetNext and GetPrev answer the task (their out parameter).
           {kXml, {1, "Add", K::Method, 1}, {2, "Remove", K::Method, 1}, {3, "RemoveAll", K::Method, 0},
            {4, "MoveFirst", K::Method, 0}, {5, "MoveLast", K::Method, 0}, {6, "GetNext", K::Method, 0},
            {7, "GetPrev", K::Method, 0}, {8, "hWND", K::Property, 1}, {9, "ActiveTask", K::Property, 1},
            {10, "Init", K::Method, 1}, {11, "hDc", K::Property, 1}}},
          {pw::CLSID_Task,
           pw::IID_ITask,
           "ITask",
           // The conversions and the rectangles write their doubles in place
           // (in/out arguments); CreateConstructionFromXml answers its object.
           {kXml,
            {1, "Add", K::Method, 1},
            {2, "Remove", K::Method, 1},
            {3, "RemoveAll", K::Method, 0},
            {4, "MoveFirst", K::Method, 0},
            {5, "MoveLast", K::Method, 0},
            {6, "GetNext", K::Method, 0},
            {7, "GetPrev", K::Method, 0},
            {8, "Draw", K::Method, 2},
            {9, "Update", K::Method, 1},
            {10, "Tasks", K::Property, 1},
            {11, "AbscissName", K::Property, 1},
            {12, "OrdinateName", K::Property, 1},
            {13, "AbscissScale", K::Property, 1},
            {14, "OrdinateScale", K::Property, 1},
            {15, "ClientOriginPointX", K::Property, 1},
            {16, "ClientOriginPointY", K::Property, 1},
            {17, "convertPointFromWorldToClient", K::Method, 2},
            {18, "MoveTo", K::Method, 2},
            {19, "Get_ClientRect", K::Method, 4},
            {20, "ShowGrid", K::Property, 1},
            {21, "Name", K::Property, 1},
            {22, "convertPointFromClientToWorld", K::Method, 2},
            {23, "convertPieceFromWorldToClient", K::Method, 2},
            {24, "convertPieceFromClientToWorld", K::Method, 2},
            {25, "tabulate", K::Method, 7},
            {26, "tabulateAll", K::Method, 3},
            {27, "Init", K::Method, 1},
            {28, "Get_WorldRect", K::Method, 4},
            {29, "Get_ClientSize", K::Method, 2},
            {30, "GridColor", K::Property, 1},
            {31, "BgColor", K::Property, 1},
            {32, "GridWidth", K::Property, 1},
            {33, "AddFromXml", K::Method, 1},
            {34, "CreateConstructionFromXml", K::Method, 1},
            {35, "RepositionToCenter", K::Method, 0}}},
          {pw::CLSID_PointConstruction,
           pw::IID_IPointConstruction,
           "IPointConstruction",
           construction({{57, "x", K::Property, 1}, {58, "y", K::Property, 1}, {59, "ShowProjection", K::Property, 1}})},
          {pw::CLSID_LineConstruction,
           pw::IID_ILineConstruction,
           "ILineConstruction",
           construction({{57, "Type", K::Property, 1}, {58, "X1", K::Property, 1}, {59, "Y1", K::Property, 1},
                         {60, "X2", K::Property, 1}, {61, "Y2", K::Property, 1}, {62, "A", K::Property, 1},
                         {63, "b", K::Property, 1}, {64, "C", K::Property, 1}, {65, "ShowProjection1", K::Property, 1},
                         {66, "ShowProjection2", K::Property, 1}, {67, "ShowPoint1", K::Property, 1},
                         {68, "ShowPoint2", K::Property, 1}})},
          {pw::CLSID_Segment,
           pw::IID_ISegment,
           "ISegment",
           construction({{57, "PointA", K::Property, 1}, {58, "PointB", K::Property, 1}})},
          {pw::CLSID_CircleConstruction,
           pw::IID_ICircleConstruction,
           "ICircleConstruction",
           construction({{57, "CenterX", K::Property, 1}, {58, "CenterY", K::Property, 1}, {59, "r", K::Property, 1},
                         {60, "RY", K::Property, 1}})},
          {pw::CLSID_InverslyConstruction, pw::IID_IInverslyConstruction, "IInverslyConstruction",
           construction(kCurveABCD)},
          {pw::CLSID_QuadricConstruction, pw::IID_IQuadricConstruction, "IQuadricConstruction",
           construction({kCurveABCD.begin(), kCurveABCD.begin() + 3})},
          {pw::CLSID_SquareRootConstruction, pw::IID_ISquareRootConstruction, "ISquareRootConstruction",
           construction(kCurveABCD)},
          {pw::CLSID_AbsoluteConstruction, pw::IID_IAbsoluteConstruction, "IAbsoluteConstruction",
           construction(kCurveABCD)},
          {pw::CLSID_ArbitraryConstruction,
           pw::IID_IArbitraryConstruction,
           "IArbitraryConstruction",
           construction({{57, "Expression", K::Property, 1}, {58, "TabStepInPixels", K::Property, 1},
                         {59, "VarName", K::Property, 1}})}},
         "_IZezidoziBuilderEvents",
         pw::DIID__IZezidoziBuilderEvents,
         {},
         {{"UpdateType",
           {{"defaultUpdate", 0}, {"draggingUpdate", 1}, {"refreshingUpdate", 2}, {"sizingUpdate", 3},
            {"zoomUpdate", 4}}},
          {"LineType", {{"lineByPoints", 0}, {"lineByEquation", 1}}}}},
        {"Tickrule.so",
         tr::LIBID_Tickrule,
         {{tr::CLSID_Tickrule, tr::IID_ITickrule, "ITickrule", {{1, "TaskList", K::Property, 1}}},
          {tr::CLSID_Tasks,
           tr::IID_ITasks,
           "ITasks",
           {{1, "ActiveTask", K::Property, 1}, {2, "Add", K::Method, 1}, {3, "GetNext", K::Method, 0},
            {4, "GetPrev", K::Method, 0}, {5, "TickruleHwnd", K::Property, 1}, {6, "MoveFirst", K::Method, 0},
            {7, "MoveLast", K::Method, 0}, {8, "Remove", K::Method, 1}, {9, "RemoveAll", K::Method, 0}}},
          {tr::CLSID_Task,
           tr::IID_ITask,
           "ITask",
           // The conversions take x in place; the count and the interval at
           // a point are the answers of their methods.
           {kXml,
            {1, "AbscissName", K::Property, 1},
            {2, "AbscissScale", K::Property, 1},
            {3, "BackColor", K::Property, 1},
            {4, "ClientOriginPointX", K::Property, 1},
            {5, "ClientOriginPointY", K::Property, 1},
            {6, "SelectedInterval", K::Property, 1},
            {7, "ShowGrid", K::Property, 1},
            {8, "TaskList", K::Property, 1},
            {9, "Add", K::Method, 1},
            {10, "ConvertPointFromClientToWorld", K::Method, 1},
            {11, "ConvertPointFromWorldToClient", K::Method, 1},
            {12, "GetIntersectedIntervalsCount", K::Method, 2},
            {13, "GetNext", K::Method, 0},
            {14, "GetPrev", K::Method, 0},
            {15, "MoveFirst", K::Method, 0},
            {16, "MoveLast", K::Method, 0},
            {17, "Remove", K::Method, 1},
            {18, "RemoveAll", K::Method, 0},
            {19, "SelectInterval", K::Method, 1},
            {20, "SelectIntervalAt", K::Method, 2},
            {21, "Update", K::Method, 0},
            {22, "IntervalCount", K::Get, 0},
            {23, "GridColor", K::Property, 1}}},
          {tr::CLSID_Interval,
           tr::IID_IInterval,
           "IInterval",
           {kXml,
            {1, "Draw", K::Method, 1},
            {2, "IntervalIndex", K::Property, 1},
            {3, "Color", K::Property, 1},
            {4, "IsPoint", K::Get, 0},
            {5, "Length", K::Get, 0},
            {6, "Name", K::Property, 1},
            {7, "ShowName", K::Property, 1},
            {8, "Task", K::Property, 1},
            {9, "HasClientPoint", K::Method, 2},
            {10, "HasIntersection", K::Method, 2},
            {11, "LeftPoint", K::Property, 1},
            {12, "RightPoint", K::Property, 1},
            {201, "IsSelected", K::Property, 1}}},
          {tr::CLSID_NumberAxisPoint,
           tr::IID_INumberAxisPoint,
           "INumberAxisPoint",
           {kXml, {1, "Coordinate", K::Property, 1}, {2, "FormulaTip", K::Property, 1},
            {3, "Included", K::Property, 1}, {4, "Infinity", K::Property, 1}}}},
         "_ITickruleEvents",
         tr::DIID__ITickruleEvents,
         {},
         {}},
    };
    // The static outlives every caller, so references into the table stay valid for the whole run.
    return table;
}

// Fixture for every test below. Each test starts from a fresh copy of the installed machine hive,
// so whatever an earlier test left in that file is replaced.
class InstalledComponents : public ::testing::Test {
protected:
    // overwrite_existing is needed because the target already exists after the first test. Without
    // it copy_file throws and SetUp fails.
    void SetUp() override
    {
        // The installed hive, copied where this test's registry reads it.
        fs::copy_file(kRoot + "kernel/data/machine.ini", registry::hivePath(Hive::Machine),
                      fs::copy_options::overwrite_existing);
    }
};

// Reads the registration straight from the copied hive. For each library it checks the TypeLib key
// at version 1.0 and the path of the library file. For each class it checks the TypeLib and
// Version subkeys.
TEST_F(InstalledComponents, MachineHiveHoldsEachTypeLibrary)
{
    for (const Component& component : components()) {
        SCOPED_TRACE(component.library);
        // The key is built from the LIBID's string form and the fixed version 1.0. Every component
        // is expected at that single version.
        const std::string key = "SOFTWARE\\Classes\\TypeLib\\" + component.libid.toString() + "\\1.0";
        // Only checks that the default value (empty value name) exists and is non-empty. A missing
        // value becomes an empty string through value_or and fails the check.
        EXPECT_TRUE(registry::readString(Hive::Machine, key, "").value_or("").size() > 0);
        // The default value under locale 0's linux subkey must be the full path of the library
        // file under kernel/bin.
        EXPECT_EQ(registry::readString(Hive::Machine, key + "\\0\\linux", ""),
                  kRoot + "kernel/bin/" + component.library);
        // Each class must point back to its own library's LIBID and carry the same 1.0 version.
        for (const Class& c : component.classes) {
            const std::string classKey = "SOFTWARE\\Classes\\CLSID\\" + c.clsid.toString();
            EXPECT_EQ(registry::readString(Hive::Machine, classKey + "\\TypeLib", ""), component.libid.toString());
            EXPECT_EQ(registry::readString(Hive::Machine, classKey + "\\Version", ""), "1.0");
        }
    }
    // The guide control is safe for scripting and for initialisation; the
    // property pages are registered under their ProgIDs.
    const std::string categories =
        "SOFTWARE\\Classes\\CLSID\\" + pathmentor::CLSID_Pathmentor.toString() + "\\Implemented Categories\\";
    // The two category keys need only exist; no value under them is read.
    EXPECT_TRUE(registry::keyExists(Hive::Machine, categories + CATID_SafeForScripting.toString()));
    EXPECT_TRUE(registry::keyExists(Hive::Machine, categories + CATID_SafeForInitializing.toString()));
    // Each pair maps a property page's ProgID to the CLSID it must resolve to through the
    // registry.
    for (const auto& [progId, clsid] : {std::pair{formula::control::kFormavelPropPageProgId,
                                                  formula::control::CLSID_FormavelPropPage},
                                        {pathmentor::kPathmentorPropPageProgId, pathmentor::CLSID_PathmentorPropPage}}) {
        CLSID found;
        // Resolves through the library's own ProgID look-up rather than a raw key read. The CLSID
        // it fills in must equal the page's.
        EXPECT_EQ(clsidFromProgId(progId, &found), S_OK) << progId;
        EXPECT_EQ(found, clsid) << progId;
    }
}

// Linear search for the first described function with this dispid and invoke kind. Both are needed
// because a property's get and put share a dispid. Returns nullptr when nothing matches, and
// callers assert against that.
const FunctionDescription* findFunction(const TypeDescription& type, DISPID id, InvokeKind kind)
{
    for (const FunctionDescription& function : type.functions)
        if (function.id == id && function.kind == kind)
            return &function;
    return nullptr;
}

// Checks every class: the object hands out exactly one type info, which names this interface and
// library. Every described function must be reachable through GetIDsOfNames and Invoke, and the
// description must match the published rows in both directions. The same pass then checks each
// library's events and enumerations.
TEST_F(InstalledComponents, TypeInfoDescribesEveryMemberOfTheDispatchTables)
{
    for (const Component& component : components()) {
        for (const Class& c : component.classes) {
            SCOPED_TRACE(c.interfaceName);
            ComPtr<IDispatch> object;
            // Creates a fresh instance per class; only its IDispatch is needed.
            ASSERT_EQ(createInstance(c.clsid, object), S_OK);
            unsigned count = 0;
            ASSERT_EQ(object->GetTypeInfoCount(&count), S_OK);
            // Exactly one type info per object, so index 0 is the only valid index.
            EXPECT_EQ(count, 1u);
            ComPtr<ITypeInfo> info;
            // Asks for index 1 first, into the same pointer, so the refusal is checked before the
            // real fetch.
            EXPECT_EQ(object->GetTypeInfo(1, info.put()), DISP_E_BADINDEX);
            ASSERT_EQ(object->GetTypeInfo(0, info.put()), S_OK);
            // Reads the description by reference from info, which stays in scope for every use
            // below.
            const TypeDescription& type = info->Description();
            EXPECT_EQ(type.name, c.interfaceName);
            EXPECT_EQ(type.guid, c.iid);
            EXPECT_EQ(type.kind, TypeKind::Dispatch);
            // The containing library's LIBID ties the interface to the component's registered
            // library. The events check below relies on this.
            EXPECT_EQ(info->ContainingLibrary().libid, component.libid);
            EXPECT_FALSE(type.functions.empty());

            // What is described is what Invoke serves: the name finds the
            // dispid, and one argument more than described is refused for
            // its count alone.
            for (const FunctionDescription& function : type.functions) {
                // Round trip: the described name must map back to the described dispid.
                DISPID id = 0;
                EXPECT_EQ(object->GetIDsOfNames(function.name, &id), S_OK) << function.name;
                EXPECT_EQ(id, function.id) << function.name;
                // Passes one default-constructed Variant more than the described parameter count,
                // for example 5 for Get_ClientRect's 4. The resulting DISP_E_BADPARAMCOUNT shows
                // the count is checked before any argument is converted.
                const std::vector<Variant> args(function.params.size() + 1);
                EXPECT_EQ(object->Invoke(function.id, function.kind, args, nullptr), DISP_E_BADPARAMCOUNT)
                    << function.name;
            }
            // Nothing is described that the published rows do not hold.
            for (const FunctionDescription& function : type.functions) {
                // Checks the reverse direction. A described function counts as published only if
                // some row has its id and a compatible kind, so an extra dispid, or a put on a
                // read-only Get row, fails here.
                const bool published = std::any_of(c.members.begin(), c.members.end(), [&](const Member& m) {
                    if (m.id != function.id)
                        return false;
                    switch (function.kind) {
                    case InvokeKind::Method: return m.kind == Kind::Method;
                    // A get is served by both Property and Get rows.
                    case InvokeKind::PropertyGet: return m.kind != Kind::Method;
                    // A put is served only by Property rows, because Get rows are read-only.
                    case InvokeKind::PropertyPut: return m.kind == Kind::Property;
                    }
                    // Reached only for a kind outside the three cases, which then counts as
                    // unpublished.
                    return false;
                });
                EXPECT_TRUE(published) << function.name << " " << function.id;
            }
            // The published rows, each with its name and argument count.
            for (const Member& member : c.members) {
                SCOPED_TRACE(member.name);
                // Each row must be described under its dispid and kind, with the same name and
                // parameter count. A missing description fails ASSERT_NE, which returns from this
                // lambda only, so the remaining rows are still checked.
                const auto expect = [&](InvokeKind kind, std::size_t args) {
                    const FunctionDescription* function = findFunction(type, member.id, kind);
                    ASSERT_NE(function, nullptr) << member.id;
                    EXPECT_EQ(function->name, member.name);
                    EXPECT_EQ(function->params.size(), args);
                };
                // Method rows are checked against their own argument count. Property and Get rows
                // are checked against a parameterless get, and Property rows also against a put
                // taking one argument.
                if (member.kind == Kind::Method) {
                    expect(InvokeKind::Method, member.args);
                } else {
                    expect(InvokeKind::PropertyGet, 0);
                    if (member.kind == Kind::Property)
                        expect(InvokeKind::PropertyPut, 1);
                }
            }
        }

        // The events and the enumerations, from the same library.
        SCOPED_TRACE(component.library);
        // Reaches the library description through the first class's type info. Every class was
        // checked above to report this component's LIBID, so any class leads to the same library.
        ComPtr<IDispatch> object;
        ASSERT_EQ(createInstance(component.classes.front().clsid, object), S_OK);
        ComPtr<ITypeInfo> info;
        ASSERT_EQ(object->GetTypeInfo(0, info.put()), S_OK);
        const TypeLibraryDescription& library = info->ContainingLibrary();
        // Looks the event interface up by its IID. A component with no events must still describe
        // the interface, with zero functions.
        const TypeDescription* events = library.find(component.eventsIid);
        ASSERT_NE(events, nullptr);
        EXPECT_EQ(events->name, component.eventsName);
        EXPECT_EQ(events->kind, TypeKind::Events);
        // The sizes must match first, so the indexed comparison below stays in range. Events are
        // then compared in declaration order by id, name and parameter count.
        ASSERT_EQ(events->functions.size(), component.events.size());
        for (std::size_t i = 0; i < component.events.size(); ++i) {
            EXPECT_EQ(events->functions[i].id, component.events[i].id);
            EXPECT_EQ(events->functions[i].name, component.events[i].name);
            EXPECT_EQ(events->functions[i].params.size(), component.events[i].args);
        }
        // Enumerations are found by name through the string_view look-up, unlike the IID look-up
        // above, and their values are compared in order. For UpdateType, index 4 must be
        // zoomUpdate with value 4.
        for (const Enumeration& enumeration : component.enumerations) {
            const TypeDescription* type = library.find(std::string_view(enumeration.name));
            ASSERT_NE(type, nullptr) << enumeration.name;
            EXPECT_EQ(type->kind, TypeKind::Enumeration);
            ASSERT_EQ(type->values.size(), enumeration.values.size()) << enumeration.name;
            for (std::size_t i = 0; i < type->values.size(); ++i) {
                EXPECT_EQ(type->values[i].name, enumeration.values[i].first);
                EXPECT_EQ(type->values[i].value, enumeration.values[i].second);
            }
        }
    }
    // One parameter type in each direction, as the tables give them.
    ComPtr<IDispatch> formula;
    // Checks parameter and result types on the formula control. Dispid 27, GetOptimalSize, takes
    // two I4 parameters, both flagged true. Dispid 17, GetMathMLText, answers a String.
    ASSERT_EQ(createInstance(formula::control::CLSID_Formavel, formula), S_OK);
    ComPtr<ITypeInfo> info;
    ASSERT_EQ(formula->GetTypeInfo(0, info.put()), S_OK);
    const FunctionDescription* optimal = findFunction(info->Description(), 27, InvokeKind::Method);
    ASSERT_NE(optimal, nullptr);
    // Compares whole ParamType values, so both the element type and the flag must match for each
    // parameter.
    EXPECT_EQ(optimal->params, (std::vector<ParamType>{{ElementType::I4, true}, {ElementType::I4, true}}));
    const FunctionDescription* text = findFunction(info->Description(), 17, InvokeKind::Method);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->result, ElementType::String);
}

// A host's site answering the ambient user mode.
class Site final : public Object<IDispatch> {
public:
    // Fixes the answer for the site's whole lifetime; the tests switch modes by attaching a new
    // Site.
    explicit Site(bool userMode) : m_userMode(userMode) {}
    // Any name look-up fails, so only a call by dispid reaches the answer below.
    HRESULT GetIDsOfNames(std::string_view, DISPID*) override { return DISP_E_UNKNOWNNAME; }
    // Answers only the get of the ambient user-mode property, as a VARIANT_BOOL converted from
    // m_userMode. Every other dispid or kind gets DISP_E_MEMBERNOTFOUND.
    HRESULT Invoke(DISPID id, InvokeKind kind, std::span<const Variant>, Variant* result) override
    {
        if (id != DISPID_AMBIENT_USERMODE || kind != InvokeKind::PropertyGet)
            return DISP_E_MEMBERNOTFOUND;
        // A caller may pass no result slot, and S_OK is still returned.
        if (result)
            *result = Variant(toVariantBool(m_userMode));
        return S_OK;
    }

private:
    // True means user mode; false means design time.
    bool m_userMode;
};

// The Properties verb opens the control's property frame with its page.
TEST_F(InstalledComponents, PropertiesVerbShowsThePropertyPage)
{
    // One row per control: the CLSID to create, the caption the property frame must carry, and the
    // screenshot file name.
    const struct {
        CLSID clsid;
        const char* caption;
        const char* shot;
    } cases[] = {
        {formula::control::CLSID_Formavel, "Formavel Control", "components_formavel_properties.png"},
        {pathmentor::CLSID_Pathmentor, "Pathmentor Control", "components_pathmentor_properties.png"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.caption);
        // The control is created into this shown host, which also serves as the parent passed to
        // DoVerb.
        QWidget host;
        host.resize(400, 300);
        host.show();
        ComPtr<IDispatch> control;
        ASSERT_EQ(createControl(c.clsid, &host, &control), S_OK);
        ComPtr<IOleObject> object;
        // The verbs are reached through IOleObject, queried from the dispatch pointer.
        ASSERT_EQ(control.query(object), S_OK);
        QString title;
        QStringList tabs;
        // Stays -1 when no tab widget is found, so the expected zero below fails in that case.
        int pageWidgets = -1;
        // DoVerb runs the frame modally and returns only when the frame closes, so the inspection
        // is queued first. A zero-delay timer fires inside the dialog's own event loop.
        QTimer::singleShot(0, [&] {
            // Waits up to 10 seconds for the frame to become the active modal widget.
            ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() != nullptr; }, 10000));
            auto* frame = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(frame, nullptr);
            title = frame->windowTitle();
            // Tab titles and the first page's child-widget count are read only when the frame
            // holds a tab widget.
            if (auto* tabWidget = frame->findChild<QTabWidget*>()) {
                for (int i = 0; i < tabWidget->count(); ++i)
                    tabs << tabWidget->tabText(i);
                pageWidgets = tabWidget->widget(0)->findChildren<QWidget*>().size();
            }
            // A short wait lets the frame paint before it is grabbed into the screenshot.
            QTest::qWait(100);
            frame->grab().save(QStringLiteral(COMPONENTS_PNG_DIR "/") + c.shot);
            // Rejecting closes the frame, which lets DoVerb return to the test.
            frame->reject();
        });
        EXPECT_EQ(object->DoVerb(OLEIVERB_PROPERTIES, &host), S_OK);
        EXPECT_EQ(title, QString(c.caption));
        EXPECT_EQ(tabs, QStringList{"General"});
        EXPECT_EQ(pageWidgets, 0);  // the pages have no controls of their own
        // Verb 0 is not served and must answer E_NOTIMPL.
        EXPECT_EQ(object->DoVerb(0, &host), E_NOTIMPL);
    }
}

// At design time the formula control draws its state in words; in user mode
// the formula.
TEST_F(InstalledComponents, FormulaControlDrawsItsStateAtDesignTime)
{
    QWidget host;
    host.resize(320, 120);
    host.show();
    ComPtr<IDispatch> control;
    QWidget* window = nullptr;
    // The fourth argument receives the control's own widget, which is drawn and grabbed below.
    ASSERT_EQ(createControl(formula::control::CLSID_Formavel, &host, &control, &window), S_OK);
    // Fills the host so every screenshot has the same 320 by 120 size, which the image comparisons
    // need.
    window->setGeometry(0, 0, 320, 120);
    ComPtr<IOleObject> object;
    ASSERT_EQ(control.query(object), S_OK);
    // repaint draws synchronously, so grab sees the current state rather than a paint still
    // pending.
    const auto drawn = [&] {
        window->repaint();
        return window->grab().toImage();
    };
    // Invokes a method by dispid with no arguments and asserts S_OK.
    const auto call = [&](DISPID id) { ASSERT_EQ(control->Invoke(id, InvokeKind::Method, {}, nullptr), S_OK); };
    // SetState takes a 16-bit integer. Value 0 leaves the control in no mode, which the none row
    // below relies on.
    const Variant none[] = {Variant(std::int16_t{0})};
    ASSERT_EQ(control->Invoke(8, InvokeKind::Method, none, nullptr), S_OK);  // SetState(0)

    // Attaches a design-time site before the first drawing, so every shot in the loop is taken at
    // design time.
    ASSERT_EQ(object->SetClientSite(make<Site>(false).get()), S_OK);
    std::vector<QImage> shots;
    const struct {
        DISPID use;  // 0: none
        const char* name;
    } modes[] = {{0, "none"}, {20, "viewer"}, {9, "editor"}, {46, "transformer"}};
    for (const auto& mode : modes) {
        if (mode.use == 46) {
            // The transformer takes a formula only.
            const Variant formula[] = {Variant(std::string("x+1"))};
            // The formula is loaded before UseTransformer is called.
            ASSERT_EQ(control->Invoke(19, InvokeKind::Method, formula, nullptr), S_OK);  // SetAplanText
        }
        // A zero skips the call, leaving the state set by SetState(0).
        if (mode.use)
            call(mode.use);
        // Keeps each shot for the pairwise comparison and also saves it under its mode name.
        shots.push_back(drawn());
        shots.back().save(QStringLiteral(COMPONENTS_PNG_DIR "/components_formavel_design_%1.png").arg(mode.name));
    }
    // Each state reads differently.
    for (std::size_t i = 0; i < shots.size(); ++i)
        for (std::size_t j = i + 1; j < shots.size(); ++j)
            EXPECT_NE(shots[i], shots[j]) << modes[i].name << " " << modes[j].name;
    // In user mode the transformer shows the formula, not the words; with no
    // mode the words stay.
    ASSERT_EQ(object->SetClientSite(make<Site>(true).get()), S_OK);
    // Swapping the site alone, with no method call, must change what the transformer draws.
    EXPECT_NE(drawn(), shots[3]);
    const Variant noneAgain[] = {Variant(std::int16_t{0})};
    // SetState(0) clears the mode. The drawing then equals the design-time none shot, even under
    // the user-mode site.
    ASSERT_EQ(control->Invoke(8, InvokeKind::Method, noneAgain, nullptr), S_OK);
    EXPECT_EQ(drawn(), shots[0]);
    // Detaching the site with nullptr must also succeed.
    ASSERT_EQ(object->SetClientSite(nullptr), S_OK);
}

}  // namespace
}  // namespace platform::com
