# Builds our code for Windows x64 with clang, against MinGW-w64's runtime and what scripts/windows-deps has built.
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(CMAKE_CXX_COMPILER clang++-19)
set(CMAKE_CXX_COMPILER_TARGET x86_64-w64-mingw32)
set(CMAKE_RC_COMPILER x86_64-w64-mingw32-windres)
# MinGW's libstdc++ keeps its thread-local variables the emulated way; std::call_once does not link otherwise. A thread
# that ends frees that storage before it destroys what lies there, so no thread-local variable may have a destructor:
# cmake/compiler.cmake has the link refuse one.
set(CMAKE_CXX_FLAGS_INIT -femulated-tls)
set(CMAKE_EXE_LINKER_FLAGS_INIT -fuse-ld=lld)
set(CMAKE_SHARED_LINKER_FLAGS_INIT -fuse-ld=lld)

execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../../scripts/windows-deps OUTPUT_VARIABLE ZZ_WINDOWS_PREFIX
                OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32 ${ZZ_WINDOWS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(OPENSSL_USE_STATIC_LIBS ON)
set(QT_HOST_PATH /usr CACHE PATH "The Qt whose moc and rcc run here")
set(QT_HOST_PATH_CMAKE_DIR /usr/lib/x86_64-linux-gnu/cmake CACHE PATH "Its CMake packages")
