# The compiler, its warnings and the sanitizers.

if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang" OR CMAKE_CXX_COMPILER_VERSION VERSION_LESS 19)
    message(FATAL_ERROR "Build with clang 19 or newer, not ${CMAKE_CXX_COMPILER_ID} ${CMAKE_CXX_COMPILER_VERSION}: "
                        "g++ 12 miscompiles ordinary coroutine code.")
endif()

set(CMAKE_CXX_STANDARD 23)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
set(CMAKE_OPTIMIZE_DEPENDENCIES ON)
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_LIBRARY_OUTPUT_DIRECTORY ${PROJECT_BINARY_DIR}/bin)
set(CMAKE_CXX_FLAGS_DEBUG "-gline-tables-only")
# Each function and object in a section of its own, so that the linker leaves out what nothing reaches and folds
# identical code: the program is smaller, and less of it is mapped in at start-up.
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG -ffunction-sections -fdata-sections")
set(CMAKE_EXE_LINKER_FLAGS_RELEASE "-Wl,--gc-sections -Wl,--icf=safe")
set(CMAKE_SHARED_LINKER_FLAGS_RELEASE "-Wl,--gc-sections -Wl,--icf=safe")
if(NOT WIN32)
    # Libraries that only a dependency's interface names, and nothing of ours calls, are not loaded.
    string(APPEND CMAKE_EXE_LINKER_FLAGS_RELEASE " -Wl,--as-needed")
    string(APPEND CMAKE_SHARED_LINKER_FLAGS_RELEASE " -Wl,--as-needed")
endif()

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime CCACHE_DEPEND=1 ${CCACHE})
endif()

# Options are structs filled with designated initializers, which leave most fields out on purpose.
add_compile_options(-Wall -Wextra -Werror -Wno-missing-field-initializers "SHELL:-Xclang -fno-pch-timestamp")
add_link_options(-fuse-ld=lld)
if(WIN32)
    # No thread-local variable may have a destructor there (see the toolchain file). The compiler has each such
    # destructor registered through __cxa_thread_atexit, which the wrap turns into "undefined symbol:
    # __wrap___cxa_thread_atexit", referenced by the object that holds the variable.
    add_link_options(-Wl,--wrap=__cxa_thread_atexit)
else()
    add_compile_options(-fPIC)
endif()

if(ZZ_SANITIZE)
    add_compile_options(-fsanitize=${ZZ_SANITIZE} -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${ZZ_SANITIZE})
endif()
if(ZZ_FUZZ)
    add_compile_options(-O1 -fsanitize=fuzzer-no-link)
    add_link_options(-fsanitize=fuzzer-no-link)
endif()
