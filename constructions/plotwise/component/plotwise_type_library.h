#pragma once
// The graph library's type description: every class's dispatch interface
// from its dispatch table, the control's (empty) event interface and the
// enumerations UpdateType and LineType.
#include <memory>

#include "constructions/plotwise/component/plotwise_ids.h"
#include "platform/com/module.h"
#include "platform/com/type_info.h"

namespace constructions::plotwise {

inline constexpr platform::com::TypeLibraryEntry kPlotwiseLibrary{LIBID_Plotwise, 1, 0, "ZezidoziCtrlLib"};

std::shared_ptr<const platform::com::TypeLibraryDescription> plotwiseTypeLibrary();

}  // namespace constructions::plotwise
