/* The interface header as a C compiler sees it: the layout a host written in
 * C relies on. The C++ side compares these figures with its own. */
#include <stddef.h>

#include "pex/pex.h"

_Static_assert(offsetof(PexHost, abi_version) == 0, "abi_version leads");
/* The version takes 4 bytes; with 8-byte pointers, alignment adds 4 more, so services starts at 8. */
_Static_assert(offsetof(PexHost, services) == sizeof(void*), "services after the padded version");
_Static_assert(offsetof(PexHost, config) == 2 * sizeof(void*), "config third");
_Static_assert(offsetof(PexHost, user) == 3 * sizeof(void*), "user last");
/* A ninth service changes the size and stops the build here, so this count must grow with the
   table. */
_Static_assert(sizeof(PexServices) == 8 * sizeof(void (*)(void)), "eight entries, no gaps");
_Static_assert(PEX_CONFIG_SIZE == 0x507 + 80, "config ends with system_dir");
_Static_assert(PEX_USER_SIZE == 595 + 3, "user ends with last_login_time");
/* The name ends at 4 + 36 = 40, where the language starts; that ends at 56, well before the call
   count at 568. */
_Static_assert(PEX_USER_LANGUAGE == PEX_USER_NAME + PEX_USER_NAME_SIZE &&
                   PEX_USER_LANGUAGE + PEX_USER_LANGUAGE_SIZE <= PEX_USER_CALL_COUNT,
               "the language lies behind the name, in bytes no other field uses");
_Static_assert(PEX_FIND_NAME + PEX_FIND_NAME_SIZE == PEX_FIND_RECORD_SIZE, "name ends the record");

/* The C++ test reads this by position: the size first, then the offsets in declaration order. A
   new member needs an entry here and there. */
const size_t kx_c_pex_host_layout[] = {
    sizeof(PexHost),           offsetof(PexHost, abi_version), offsetof(PexHost, services),
    offsetof(PexHost, config), offsetof(PexHost, user),
};

const size_t kx_c_pex_services_layout[] = {
    sizeof(PexServices),
    offsetof(PexServices, print),
    offsetof(PexServices, set_colour),
    offsetof(PexServices, find_first),
    offsetof(PexServices, read_ini_value),
    offsetof(PexServices, log),
    offsetof(PexServices, show_file),
    offsetof(PexServices, ask_yes_no),
    offsetof(PexServices, exit),
};

/* The operand of _Generic is not evaluated, so this compares types without needing a pex_main to
   link against. */
_Static_assert(_Generic(&pex_main, PexMainFunction : 1, default : 0), "entry matches its type");
