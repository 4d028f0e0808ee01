# Rebuilding the framework's modules dominates a clean build; ccache makes repeated clean builds cheap.
find_program(KEELMARK_CCACHE ccache)
if(KEELMARK_CCACHE)
    set(CMAKE_C_COMPILER_LAUNCHER "${KEELMARK_CCACHE}")
    set(CMAKE_CXX_COMPILER_LAUNCHER "${KEELMARK_CCACHE}")
endif()
