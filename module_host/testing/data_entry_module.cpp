// A module whose entry name is a data object, not a function.
extern "C" {
extern const char pex_main[];
const char pex_main[] = "no code here";
}
