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
