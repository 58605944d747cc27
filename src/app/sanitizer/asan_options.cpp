// Run-time defaults of the AddressSanitizer build, compiled into each executable.
//
// GCC 12's sanitizer runtime intercepts __tls_get_addr and takes any dynamic TLS block
// that happens to start 16 bytes past a page boundary for a pre-2.25 glibc block with a
// header, reading a start and a size from the two words before it. The GL drivers'
// threads allocate such blocks, so now and then the leak checker's tracer follows that
// garbage and dies at exit ("Tracer caught signal 11") after a passing run. Without the
// interception the dynamic TLS blocks are still found, through the thread's vector that
// points at them, so leak checking stays whole. ASAN_OPTIONS in the environment still
// overrides this.
extern "C" __attribute__((visibility("default"))) const char* __asan_default_options() {
  return "intercept_tls_get_addr=0";
}
