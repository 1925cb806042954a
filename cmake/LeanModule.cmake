include_guard(GLOBAL)

# Makes a DLL target lean, as Tarsiven.DLL is built: no C runtime and no C++
# runtime. The module's own DllMain is the entry point (no start-up code runs
# before it, so every static must be constant-initialised), it links only the
# import libraries it names and libgcc's arithmetic helpers; no exceptions, no
# run-time type information, no unwind tables, and the linker drops every
# function and datum that nothing uses. Its arithmetic keeps the build type's
# optimisation (-O3 in the presets); a target may compile other parts for size.
#
# The linker writes its map beside the target (<target>.map), and the build
# fails when the map shows a static constructor or destructor: with no start-up
# code, nothing would ever run it.
function(tarsiven_lean_dll target)
  target_compile_options(${target} PRIVATE
    -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -ffunction-sections -fdata-sections)
  # i686 decorates the stdcall entry point (_DllMain@12).
  if(CMAKE_SIZEOF_VOID_P EQUAL 4)
    set(entry _DllMain@12)
  else()
    set(entry DllMain)
  endif()
  set(map ${CMAKE_CURRENT_BINARY_DIR}/${target}.map)
  # i686 stdcall names (_DllMain@12) are exported undecorated, as .def files
  # name them; the file carries no symbols or debugging information. Data is
  # never imported from a DLL, so no pseudo-relocation code is wanted.
  target_link_options(${target} PRIVATE
    -nostdlib -Wl,--entry=${entry} -Wl,--disable-auto-import -Wl,--enable-stdcall-fixup -Wl,--gc-sections -s
    -Wl,-Map=${map})
  target_link_libraries(${target} PRIVATE kernel32 gcc)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -DMAP=${map} -P ${CMAKE_SOURCE_DIR}/cmake/CheckLeanMap.cmake
    VERBATIM)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ".DLL"
    # Nothing links against these modules; they are loaded by path.
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
