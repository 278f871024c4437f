// Under the address sanitizer the program never unloads a shared library.
// The leak check runs at exit; a block that a library still holds through
// its globals is not a leak while the library is mapped, but becomes one,
// with no name to report or suppress it by ("<unknown module>"), once the
// library is gone. SDL unloads the GL driver stack (Mesa) when the window
// closes, and Mesa does not free everything first. This definition takes the
// place of libc's for every library of the process.
#include "engine/core/address_sanitizer.h"

#if VARNOK_ADDRESS_SANITIZER
extern "C" int dlclose(void*) { return 0; }
#endif
