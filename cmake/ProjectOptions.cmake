# Options every target of the project links: language level, warnings, sanitizers.
add_library(skimtrail_options INTERFACE)
add_library(Skimtrail::options ALIAS skimtrail_options)

target_compile_features(skimtrail_options INTERFACE cxx_std_20)
target_compile_options(skimtrail_options INTERFACE
    $<$<CXX_COMPILER_ID:GNU,Clang>:-Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wnon-virtual-dtor
        -Wold-style-cast -Woverloaded-virtual -Wnull-dereference -Wimplicit-fallthrough>)
if(SKIMTRAIL_WERROR)
    target_compile_options(skimtrail_options INTERFACE $<$<CXX_COMPILER_ID:GNU,Clang>:-Werror>)
endif()
target_compile_definitions(skimtrail_options INTERFACE
    QT_NO_KEYWORDS QT_NO_CAST_FROM_ASCII QT_NO_CAST_TO_ASCII QT_NO_URL_CAST_FROM_STRING)

if(SKIMTRAIL_SANITIZE)
    target_compile_options(skimtrail_options INTERFACE
        -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
    target_link_options(skimtrail_options INTERFACE -fsanitize=address,undefined)
endif()

# A static library of one folder of src/, with its include root at src/.
function(skimtrail_add_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;LINKS" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_include_directories(${name} PUBLIC "${PROJECT_SOURCE_DIR}/src")
    target_link_libraries(${name} PUBLIC ${ARG_LINKS} PRIVATE skimtrail_options)
    set_target_properties(${name} PROPERTIES AUTOMOC ON)
endfunction()
