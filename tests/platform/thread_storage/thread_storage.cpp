/// A thread-local variable with a destructor where ZZ_DESTROYED is defined, and one without otherwise: the Windows link
/// must refuse the first and take the second.

#include <string>

#ifdef ZZ_DESTROYED
thread_local std::string name;
#else
thread_local const char* name = nullptr;
#endif

int main(int, char** arguments) {
    name = arguments[0];
    return 0;
}
