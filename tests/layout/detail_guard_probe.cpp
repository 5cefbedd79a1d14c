// Compiled by the test Layout.PrivateHeadersStayPrivate only, and expected to fail: a library
// other than design_input reaching a header in design_input/detail/.
#include "design_input/detail/dialogs.h"
