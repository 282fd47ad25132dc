// Started from the shell instead of by a host, the module says what it is
// and ends with exit code 1. The program loader runs this entry before any
// library start-up code of the module, so it makes raw system calls only.
#ifndef KX_ND_INTERP
#error "KX_ND_INTERP must name the platform's program interpreter"
#endif

// Makes the kernel hand the module to the dynamic loader when it is executed.
extern "C" [[gnu::used, gnu::section(".interp")]] const char kx_nd_interp[] = KX_ND_INTERP;

namespace {

constexpr char kBanner[] = "ProBoard SDK 2.01\n";
constexpr long kStdout = 1;
constexpr long kExitCode = 1;

#if defined(__x86_64__)
constexpr long kWrite = 1;
constexpr long kExitGroup = 231;

[[gnu::always_inline]] inline long system_call(long number, long a, long b, long c) {
  long result;
  asm volatile("syscall"
               : "=a"(result)
               : "a"(number), "D"(a), "S"(b), "d"(c)
               : "rcx", "r11", "memory");
  return result;
}
#elif defined(__aarch64__)
constexpr long kWrite = 64;
constexpr long kExitGroup = 94;

[[gnu::always_inline]] inline long system_call(long number, long a, long b, long c) {
  register long x8 asm("x8") = number;
  register long x0 asm("x0") = a;
  register long x1 asm("x1") = b;
  register long x2 asm("x2") = c;
  asm volatile("svc #0" : "+r"(x0) : "r"(x8), "r"(x1), "r"(x2) : "memory");
  return x0;
}
#else
#error "no direct-run entry for this architecture"
#endif

}  // namespace

// Named as the module's entry point at link time; never called from C++.
extern "C" [[noreturn, gnu::used, gnu::no_sanitize("address", "undefined")]] void
kx_nd_direct_run() {
  system_call(kWrite, kStdout, reinterpret_cast<long>(kBanner), sizeof kBanner - 1);
  for (;;) system_call(kExitGroup, kExitCode, 0, 0);
}
