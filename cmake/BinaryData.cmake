# keelmark_add_binary_data (target [NAMESPACE ns] [HEADER_NAME name.h] SOURCES files...): a resource
# table made by the framework's juceaide, as juce_add_binary_data makes it (same arguments, same
# generated names), except that a configure that changes nothing rebuilds nothing.
#
# juce_add_binary_data rewrites its list of input files on every configure; the newer list then
# regenerates the table and relinks everything that embeds it. Here the list is written only when
# its content changes, and the table is regenerated when a listed file's bytes change.
function(keelmark_add_binary_data target)
    cmake_parse_arguments(arg "" "NAMESPACE;HEADER_NAME" "SOURCES" ${ARGN})
    if(NOT arg_NAMESPACE)
        set(arg_NAMESPACE BinaryData)
    endif()
    if(NOT arg_HEADER_NAME)
        set(arg_HEADER_NAME BinaryData.h)
    endif()
    list(LENGTH arg_SOURCES count)
    if(count LESS 1)
        message(FATAL_ERROR "keelmark_add_binary_data needs at least one file")
    endif()

    set(folder "${CMAKE_CURRENT_BINARY_DIR}/juce_binarydata_${target}/JuceLibraryCode")
    set(outputs "${folder}/${arg_HEADER_NAME}")
    foreach(index RANGE 1 ${count})
        list(APPEND outputs "${folder}/BinaryData${index}.cpp")
    endforeach()

    set(list_text "")
    foreach(file IN LISTS arg_SOURCES)
        get_filename_component(file "${file}" ABSOLUTE)
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "Resource file not found: ${file}")
        endif()
        string(APPEND list_text "${file}\n")
    endforeach()
    set(list_file "${folder}/input_file_list")
    set(old_text "")
    if(EXISTS "${list_file}")
        file(READ "${list_file}" old_text)
    endif()
    if(NOT old_text STREQUAL list_text)
        file(WRITE "${list_file}" "${list_text}")
    endif()

    add_custom_command(OUTPUT ${outputs}
        COMMAND juce::juceaide binarydata "${arg_NAMESPACE}" "${arg_HEADER_NAME}" "${folder}" "${list_file}"
        DEPENDS "${list_file}" ${arg_SOURCES}
        VERBATIM)

    add_library(${target} STATIC ${outputs})
    target_include_directories(${target} INTERFACE "${folder}")
    if(arg_HEADER_NAME STREQUAL "BinaryData.h")
        target_compile_definitions(${target} INTERFACE JUCE_TARGET_HAS_BINARY_DATA=1)
    endif()
    target_compile_features(${target} PRIVATE cxx_std_17)
    # Without this the plug-in's shared object fails to link with a relocation error. Hidden, as our
    # libraries are (cmake/Plugin.cmake).
    set_target_properties(${target} PROPERTIES POSITION_INDEPENDENT_CODE ON
        CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON)
endfunction()
