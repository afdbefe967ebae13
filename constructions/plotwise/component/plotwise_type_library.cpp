// The graph library's type description, from its classes' dispatch tables.
#include "constructions/plotwise/component/plotwise_type_library.h"

#include "constructions/plotwise/component/arbitrary_construction.h"
#include "constructions/plotwise/component/builder_ctrl.h"
#include "constructions/plotwise/component/curves.h"
#include "constructions/plotwise/component/line_construction.h"
#include "constructions/plotwise/component/point_circle.h"
#include "constructions/plotwise/component/task.h"
#include "constructions/plotwise/component/tasks.h"

namespace constructions::plotwise {

using namespace platform::com;

namespace {

// Maps each UpdateType name to the constant that Update and Draw pass to constructions, so scripts
// can use the names.
constexpr EnumValue kUpdateTypes[] = {
    {"defaultUpdate", defaultUpdate}, {"draggingUpdate", draggingUpdate}, {"refreshingUpdate", refreshingUpdate},
    {"sizingUpdate", sizingUpdate},   {"zoomUpdate", zoomUpdate},
};
// LineType names for the two values 0 and 1 under which a line is defined.
constexpr EnumValue kLineTypes[] = {{"lineByPoints", 0}, {"lineByEquation", 1}};

// Describes a class's dispatch interface from that class's own dispatch table, so the description
// and the dispatch calls come from one source.
template <class C>
TypeDescription describe(std::string_view name, const IID& iid)
{
    return describeDispatch<C>(name, iid, C::dispatchMembers());
}

}  // namespace

// The description is built on first use as a function-local static, which C++ initializes once
// even across threads. Every later call shares that same object.
std::shared_ptr<const TypeLibraryDescription> plotwiseTypeLibrary()
{
    // Each dispatch class is described under its interface name and id. The control's event
    // interface has an empty member list, and the two enumerations are added last.
    static const auto library = std::make_shared<const TypeLibraryDescription>(TypeLibraryDescription{
        kPlotwiseLibrary.libid, kPlotwiseLibrary.major, kPlotwiseLibrary.minor, std::string(kPlotwiseLibrary.name),
        {describe<CZezidoziBuilderCtrl>("IZezidoziBuilder", IID_IZezidoziBuilder),
         describeEvents("_IZezidoziBuilderEvents", DIID__IZezidoziBuilderEvents, {}),
         describe<CTask>("ITask", IID_ITask), describe<CTasks>("ITasks", IID_ITasks),
         describe<CArbitraryConstruction>("IArbitraryConstruction", IID_IArbitraryConstruction),
         describe<CPointConstruction>("IPointConstruction", IID_IPointConstruction),
         describe<CLineConstruction>("ILineConstruction", IID_ILineConstruction),
         describe<CSegment>("ISegment", IID_ISegment),
         describe<CCircleConstruction>("ICircleConstruction", IID_ICircleConstruction),
         describe<CAbsoluteConstruction>("IAbsoluteConstruction", IID_IAbsoluteConstruction),
         describe<CQuadricConstruction>("IQuadricConstruction", IID_IQuadricConstruction),
         describe<CInverslyConstruction>("IInverslyConstruction", IID_IInverslyConstruction),
         describe<CSquareRootConstruction>("ISquareRootConstruction", IID_ISquareRootConstruction),
         describeEnumeration("UpdateType", kUpdateTypes), describeEnumeration("LineType", kLineTypes)}});
    return library;
}

}  // namespace constructions::plotwise
