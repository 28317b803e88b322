/*
 * Registers the label component under the name "Label" during static initialization.
 */
#include "platform/ui/Label.h"

namespace qv {

static const RegisterComponent<Label> registered("Label");

}  // namespace qv
