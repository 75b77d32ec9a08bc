// The few pieces of the C++ runtime that the DLL replaces, so that linking the runtime in
// statically does not pull in its heavy parts. Only the DLL links this file.
//
// libstdc++ keeps every std::__throw_* helper in one object; pulling it for the three that
// containers call also pulls std::logic_error and runtime_error with their std::string
// instantiations. The default terminate handler pulls the C++ name demangler and a printf.
// Every exception stops at a catch (...) on the DLL's boundary, so the type thrown for a
// failed allocation or an impossible length is never looked at, and nothing in the DLL
// may reach std::terminate. A call to another helper pulls libstdc++'s object back in, and
// the link then fails on the helpers defined twice: define that one here as well.
#include <cstdlib>
#include <new>

namespace std {

[[noreturn]] void __throw_bad_alloc() { throw std::bad_alloc(); }
[[noreturn]] void __throw_bad_array_new_length() { throw std::bad_array_new_length(); }
// A length beyond max_size() is an allocation that cannot succeed.
[[noreturn]] void __throw_length_error(const char*) { throw std::bad_alloc(); }

}  // namespace std

namespace __gnu_cxx {

[[noreturn]] void __verbose_terminate_handler() { std::abort(); }

}  // namespace __gnu_cxx
