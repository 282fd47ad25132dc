// A module without the entry the host looks for.
extern "C" int some_other_entry() { return 0; }
