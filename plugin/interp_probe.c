/* Configure-time probe: prints the program interpreter of a normal
 * executable, which the module names in its own .interp section. */
#include <elf.h>
#include <link.h>
#include <stdio.h>
#include <sys/auxv.h>

int main(void) {
  const ElfW(Phdr)* headers = (const ElfW(Phdr)*)getauxval(AT_PHDR);
  unsigned long count = getauxval(AT_PHNUM);
  ElfW(Addr) load_bias = 0;
  for (unsigned long i = 0; i < count; ++i) {
    if (headers[i].p_type == PT_PHDR) load_bias = (ElfW(Addr))headers - headers[i].p_vaddr;
  }
  for (unsigned long i = 0; i < count; ++i) {
    if (headers[i].p_type == PT_INTERP) {
      fputs((const char*)(load_bias + headers[i].p_vaddr), stdout);
      return 0;
    }
  }
  return 1;
}
