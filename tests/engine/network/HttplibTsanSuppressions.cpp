// The test server comes from Debian's prebuilt cpp-httplib, which the thread sanitizer cannot
// see into: its thread pool's atomics look like races. Reports from inside it are dropped;
// our own code stays fully checked.
extern "C" const char* __tsan_default_suppressions() { return "called_from_lib:libcpp-httplib.so\n"; }
