# Link-time optimisation of the audio road: the per-sample chain calls the framework's delay
# lines and filters several times per sample, and only LTO can inline them from the framework's
# own units. Only the objects the chain reaches carry LTO code, so links stay short; they are
# also "fat" (normal code too), so the archives need no LTO-aware ar.
# GCC links such objects with LTO wherever they go, tests included, so tests run the code that ships.
# Not the framework's LTO flag: it links serially and slowly, where -flto=auto uses every core.
option(KEELMARK_LTO "Link-time optimisation of the audio road" ON)

# Sanitizer builds skip it: they only run tests, and LTO would slow their links for nothing.
if(KEELMARK_LTO AND NOT KEELMARK_SANITIZE AND CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    set(keelmark_lto_compile -flto=auto -ffat-lto-objects)

    foreach(module juce_audio_basics juce_dsp)
        get_target_property(module_sources juce::${module} INTERFACE_SOURCES)
        list(FILTER module_sources INCLUDE REGEX "\\.cpp$")
        set_source_files_properties(${module_sources} TARGET_DIRECTORY TavrinKeelmark
            PROPERTIES COMPILE_OPTIONS "${keelmark_lto_compile}")
    endforeach()

    target_compile_options(keelmark_processing PRIVATE ${keelmark_lto_compile})

    foreach(target TavrinKeelmark_VST3 processing_benchmarks)
        if(TARGET ${target})
            target_link_options(${target} PRIVATE -flto=auto)
        endif()
    endforeach()
endif()
