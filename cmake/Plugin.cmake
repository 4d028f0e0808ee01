# The plug-in and the one compiled copy of the framework.
#
# juce_add_plugin makes TavrinKeelmark a static library that holds the framework's module code;
# the VST3 target adds only the wrapper. Our subsystem libraries and every test link this one
# library, so the framework is compiled once per build.

option(KEELMARK_COPY_PLUGIN "Install the VST3 bundle into ~/.vst3 after each build" ON)
set(KEELMARK_AAX_SDK_PATH "" CACHE PATH "AAX SDK folder; enables the AAX format on Windows")

set(keelmark_formats VST3)
if(WIN32 AND KEELMARK_AAX_SDK_PATH)
    juce_set_aax_sdk_path("${KEELMARK_AAX_SDK_PATH}")
    list(APPEND keelmark_formats AAX)
endif()

juce_add_plugin(TavrinKeelmark
    COMPANY_NAME "Orvane"
    PRODUCT_NAME "Tavrin Keelmark"
    VERSION 1.0.0
    PLUGIN_MANUFACTURER_CODE Kwrt
    PLUGIN_CODE Dovk
    FORMATS ${keelmark_formats}
    IS_SYNTH FALSE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Fx Tools
    AAX_CATEGORY AAX_ePlugInCategory_Effect
    NEEDS_CURL TRUE
    COPY_PLUGIN_AFTER_BUILD ${KEELMARK_COPY_PLUGIN}
    VST3_COPY_DIR "$ENV{HOME}/.vst3")

target_compile_definitions(TavrinKeelmark
    PUBLIC
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=1
        # Debian's JUCE ships without the FLAC and Vorbis sources.
        JUCE_USE_FLAC=0
        JUCE_USE_OGGVORBIS=0
        # Tests drive message loops by hand (runDispatchLoopUntil). It must be one setting for every
        # module of the build, and the tests link this same compiled framework: keeping it out of the
        # shipped plug-in would mean compiling the framework twice.
        JUCE_MODAL_LOOPS_PERMITTED=1
        # Learned controllers reach processBlock through the VST3 controller emulation.
        JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=1)

target_link_libraries(TavrinKeelmark
    PRIVATE
        juce::juce_audio_utils
        juce::juce_audio_formats
        juce::juce_audio_processors
        juce::juce_cryptography
        juce::juce_dsp
        juce::juce_gui_extra
    PUBLIC
        juce::juce_recommended_config_flags)

# Usage requirements for code that includes the framework's headers without compiling its modules
# again: the include folders and definitions the module code above was built with.
add_library(keelmark_juce INTERFACE)
target_include_directories(keelmark_juce INTERFACE $<TARGET_PROPERTY:TavrinKeelmark,INCLUDE_DIRECTORIES>)
target_compile_definitions(keelmark_juce INTERFACE $<TARGET_PROPERTY:TavrinKeelmark,COMPILE_DEFINITIONS>)
target_link_libraries(keelmark_juce INTERFACE TavrinKeelmark)

# keelmark_add_library (name sources...): one static library of ours on top of the framework.
# Hidden, as the framework makes its own targets: our code ends up inside the plug-in's shared
# object, whose exports are its entry points only.
function(keelmark_add_library name)
    add_library(${name} STATIC ${ARGN})
    target_link_libraries(${name} PUBLIC keelmark_juce PRIVATE keelmark_warnings)
    set_target_properties(${name} PROPERTIES CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
