# Writes the notices text from the licence files the installed packages carry.
#
#   cmake -DMANIFEST=<works.cmake> -DOUTPUT=<THIRD-PARTY-NOTICES.txt> -P AssembleNotices.cmake
#
# The manifest sets notice_title, notice_works (a list of ids) and for each id notice_<id>_name,
# notice_<id>_licence and notice_<id>_parts, a list of:
#   FILE|<path>                 the whole file
#   DEP5|<path>|<regex>         from a Debian copyright file, the paragraphs whose Files: field
#                               matches the regex, then the licence paragraphs they name
#   LINE|<text>                 one line of our own
cmake_minimum_required(VERSION 3.22)

include("${MANIFEST}")

set(rule "==============================================================================")
set(semi "<semicolon>")

function(read_text path out)
    if(NOT EXISTS "${path}")
        message(FATAL_ERROR "Missing licence file ${path}: run scripts/install-deps.sh")
    endif()
    file(READ "${path}" text)
    string(REPLACE "\r\n" "\n" text "${text}")
    string(REGEX REPLACE "\n+$" "" text "${text}")
    set(${out} "${text}" PARENT_SCOPE)
endfunction()

# The paragraphs of a Debian machine-readable copyright file whose Files: field matches, followed
# by the stand-alone licence paragraphs of every licence they name.
function(dep5_paragraphs path regex out)
    read_text("${path}" text)
    string(REPLACE ";" "${semi}" text "${text}")
    string(REGEX REPLACE "\n[ \t]*\n" ";" paragraphs "${text}")
    set(picked "")
    set(licences "")
    foreach(p IN LISTS paragraphs)
        if(p MATCHES "^Files:([^\n]*(\n[ \t][^\n]*)*)")
            set(files "${CMAKE_MATCH_1}")
            if(files MATCHES "${regex}")
                string(APPEND picked "${p}\n\n")
                if(p MATCHES "\nLicense: ([^\n]+)")
                    list(APPEND licences "${CMAKE_MATCH_1}")
                endif()
            endif()
        endif()
    endforeach()
    foreach(p IN LISTS paragraphs)
        if(p MATCHES "^License: ([^\n]+)")
            list(FIND licences "${CMAKE_MATCH_1}" index)
            if(index GREATER -1)
                string(APPEND picked "${p}\n\n")
            endif()
        endif()
    endforeach()
    string(REPLACE "${semi}" ";" picked "${picked}")
    string(REGEX REPLACE "\n+$" "" picked "${picked}")
    set(${out} "${picked}" PARENT_SCOPE)
endfunction()

set(text "${notice_title} -- third-party notices\n\n")
string(APPEND text "This plug-in includes the software and typefaces listed below.\n")
string(APPEND text "Their licences require that the following notices accompany it.\n\n")
string(APPEND text "Contents\n\n")
set(number 0)
foreach(id IN LISTS notice_works)
    math(EXPR number "${number} + 1")
    string(APPEND text "  ${number}. ${notice_${id}_name} -- ${notice_${id}_licence}\n")
endforeach()

set(number 0)
foreach(id IN LISTS notice_works)
    math(EXPR number "${number} + 1")
    string(APPEND text "\n\n${rule}\n${number}. ${notice_${id}_name}\n${notice_${id}_licence}\n${rule}\n")
    foreach(part IN LISTS notice_${id}_parts)
        string(REPLACE "|" ";" fields "${part}")
        list(GET fields 0 kind)
        if(kind STREQUAL "FILE")
            list(GET fields 1 path)
            read_text("${path}" body)
        elseif(kind STREQUAL "DEP5")
            list(GET fields 1 path)
            # The regex may hold "|" itself.
            list(SUBLIST fields 2 -1 alternatives)
            list(JOIN alternatives "|" regex)
            dep5_paragraphs("${path}" "${regex}" body)
        elseif(kind STREQUAL "LINE")
            list(GET fields 1 body)
        else()
            message(FATAL_ERROR "Unknown notices part ${part}")
        endif()
        string(APPEND text "\n${body}\n")
    endforeach()
endforeach()

file(WRITE "${OUTPUT}.new" "${text}")
file(COPY_FILE "${OUTPUT}.new" "${OUTPUT}" ONLY_IF_DIFFERENT)
file(REMOVE "${OUTPUT}.new")
