# celvane_folder_library(<folder>): a static library "celvane_<folder>" from
# every C/C++ source below the folder (main.cpp excluded).  Sources may be
# added without touching this file; CONFIGURE_DEPENDS picks them up.
function(celvane_folder_library folder)
  file(GLOB_RECURSE _src CONFIGURE_DEPENDS
       ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  list(FILTER _src EXCLUDE REGEX "/main\\.cpp$")
  set(_name celvane_${folder})
  if(NOT _src)
    # A folder with no code yet still makes a (empty) static library, so the
    # link group stays the same whatever has been written.
    set(_src ${CMAKE_CURRENT_BINARY_DIR}/empty_${folder}.cpp)
    file(WRITE ${_src} "// no code in ${folder}/ yet\n")
  endif()
  add_library(${_name} STATIC ${_src} ${ARGN})
  target_include_directories(${_name} PUBLIC ${CMAKE_SOURCE_DIR} ${CMAKE_SOURCE_DIR}/toolbox/include)
  target_link_libraries(${_name} PUBLIC celvane_platform)
endfunction()

# celvane_resources(<target> [SYMBOL <name>] <files.r>...): compiles resource
# texts with tools/rescomp into one resource file image and links it into the
# target as `const unsigned char <name>[]` and `const long <name>Size`
# (default name: the target's name with non-alphanumerics as '_', + "Resources").
function(celvane_resources target)
  cmake_parse_arguments(_r "" "SYMBOL" "" ${ARGN})
  set(_symbol ${_r_SYMBOL})
  if(NOT _symbol)
    string(MAKE_C_IDENTIFIER "${target}Resources" _symbol)
  endif()
  set(_files)
  foreach(_f ${_r_UNPARSED_ARGUMENTS})
    get_filename_component(_abs ${_f} ABSOLUTE)
    list(APPEND _files ${_abs})
  endforeach()
  set(_out ${CMAKE_CURRENT_BINARY_DIR}/${_symbol}.cpp)
  add_custom_command(OUTPUT ${_out}
    COMMAND rescomp -s ${_symbol} -o ${_out} ${_files}
    DEPENDS rescomp ${_files}
    COMMENT "Compiling resources ${_symbol}"
    VERBATIM)
  target_sources(${target} PRIVATE ${_out})
endfunction()
