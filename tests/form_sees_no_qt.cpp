// Compiled with the window's own include path, this must not build: the window's code
// knows no Qt.
#include <QString>
