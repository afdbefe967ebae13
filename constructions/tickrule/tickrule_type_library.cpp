// The number-axis library's type description, from its classes' dispatch
// tables.
#include "constructions/tickrule/tickrule_classes.h"

namespace constructions::tickrule {

using namespace platform::com;

// Builds the library's type description on the first call and returns that same shared object on
// every later call; C++ makes the initialisation of the function-local static thread-safe.
std::shared_ptr<const TypeLibraryDescription> tickruleTypeLibrary()
{
    // The interfaces are listed in this order: ITickrule, then its event interface with no
    // members, then the dispatch interfaces of the other four classes. The library's id, version
    // and name all come from kTickruleLibrary.
    static const auto library = std::make_shared<const TypeLibraryDescription>(TypeLibraryDescription{
        kTickruleLibrary.libid, kTickruleLibrary.major, kTickruleLibrary.minor, std::string(kTickruleLibrary.name),
        {describeDispatch<CTickrule>("ITickrule", IID_ITickrule, CTickrule::dispatchMembers()),
         describeEvents("_ITickruleEvents", DIID__ITickruleEvents, {}),
         describeDispatch<CAxisTasks>("ITasks", IID_ITasks, CAxisTasks::dispatchMembers()),
         describeDispatch<CAxisTask>("ITask", IID_ITask, CAxisTask::dispatchMembers()),
         describeDispatch<CInterval>("IInterval", IID_IInterval, CInterval::dispatchMembers()),
         describeDispatch<CNumberAxisPoint>("INumberAxisPoint", IID_INumberAxisPoint,
                                            CNumberAxisPoint::dispatchMembers())}});
    return library;
}

}  // namespace constructions::tickrule
