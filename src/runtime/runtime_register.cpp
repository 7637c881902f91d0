/*
 * Forwards registration to the object pool code, which registers ObjectInfo alone.
 */
#include "runtime/runtime_register.h"

#include "runtime/object_info.h"

namespace apogee {

void RegisterRuntimeComponents() { RegisterObjectPoolComponents(); }

}  // namespace apogee
