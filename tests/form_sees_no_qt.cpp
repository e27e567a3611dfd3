// Compiled as each of the window's own sources is compiled, this must build: the window's
// headers are reachable, and no Qt header is.
#include "form/airlines.h"
#include "form/form1.h"

#if __has_include(<QString>) || __has_include(<QtCore/QString>) || __has_include(<QtCore/qglobal.h>) \
    || __has_include(<QWidget>) || __has_include(<QtWidgets/QWidget>)
#error "Qt is within reach of the window's code"
#endif
