# Sanitizer builds: -DKEELMARK_SANITIZE=address (AddressSanitizer with UndefinedBehaviorSanitizer)
# or -DKEELMARK_SANITIZE=thread (ThreadSanitizer), each in a build folder of its own.
#
# Included before any target exists, so the flags reach every target of ours and the framework's
# one compiled copy inside TavrinKeelmark alike: ThreadSanitizer misses races whose other half runs
# in uninstrumented code, and AddressSanitizer needs the framework's allocations to be its own.
set(KEELMARK_SANITIZE "" CACHE STRING "Sanitizer build: address (with undefined) or thread; empty for none")
set_property(CACHE KEELMARK_SANITIZE PROPERTY STRINGS "" address thread)

if(KEELMARK_SANITIZE STREQUAL "address")
    # A report of undefined behaviour stops the test, so it fails instead of scrolling past.
    set(keelmark_sanitizer_flags -fsanitize=address,undefined -fno-sanitize-recover=undefined)
elseif(KEELMARK_SANITIZE STREQUAL "thread")
    set(keelmark_sanitizer_flags -fsanitize=thread)
elseif(NOT KEELMARK_SANITIZE STREQUAL "")
    message(FATAL_ERROR "KEELMARK_SANITIZE must be address, thread or empty, not '${KEELMARK_SANITIZE}'")
endif()

# The AddressSanitizer build made with clang also builds the libFuzzer targets (fuzz/): one compile
# of the framework serves the tests and the fuzzers, both with UndefinedBehaviorSanitizer.
if(KEELMARK_SANITIZE STREQUAL "address" AND CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    option(KEELMARK_FUZZ "Build the libFuzzer targets in this AddressSanitizer build" ON)
else()
    set(KEELMARK_FUZZ OFF CACHE INTERNAL "The libFuzzer targets need the clang AddressSanitizer build" FORCE)
endif()

if(KEELMARK_SANITIZE)
    # Line tables make the reports readable at little cost to the framework's compile time.
    add_compile_options(${keelmark_sanitizer_flags} -fno-omit-frame-pointer -g1)
    add_link_options(${keelmark_sanitizer_flags})
endif()
