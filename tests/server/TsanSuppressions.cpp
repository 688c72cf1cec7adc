// The thread sanitizer cannot see the synchronisation inside the uninstrumented HTTP library
// (the fast path of its function-local statics, such as the regular expressions it parses
// requests and answers with, is a plain load there), so it reports races between worker or
// client threads that are not there. These lines silence exactly that: the library's calls
// into intercepted functions and the regular-expression matchers it shares. Our code stays
// checked; it uses no regular expressions across threads.
extern "C" const char* __tsan_default_suppressions()
{
    return "called_from_lib:libcpp-httplib.so\n"
           "race:std::__detail::_BracketMatcher\n"
           "race:std::__detail::_Executor\n";
}
