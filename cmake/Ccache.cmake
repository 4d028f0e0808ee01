# Rebuilding the framework's modules dominates a clean build; ccache makes repeated clean builds cheap.
# base_dir makes paths inside the checkout relative, so separate checkouts share the cache.
find_program(KEELMARK_CCACHE ccache)
if(KEELMARK_CCACHE)
    set(keelmark_launcher "${CMAKE_COMMAND};-E;env;CCACHE_BASEDIR=${CMAKE_SOURCE_DIR};${KEELMARK_CCACHE}")
    set(CMAKE_C_COMPILER_LAUNCHER "${keelmark_launcher}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${keelmark_launcher}")
endif()
