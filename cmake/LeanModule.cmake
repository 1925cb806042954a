include_guard(GLOBAL)

# Makes a DLL target lean, as Tarsiven.DLL is built: no exceptions, no
# run-time type information, no unwind tables, and the linker drops every
# function and datum that nothing uses. Its arithmetic keeps the build type's
# optimisation (-O3 in the presets); a target may compile other parts for size.
function(tarsiven_lean_dll target)
  target_compile_options(${target} PRIVATE
    -fno-exceptions -fno-rtti -fno-asynchronous-unwind-tables -ffunction-sections -fdata-sections)
  # i686 stdcall names (_DllMain@12) are exported undecorated, as .def files
  # name them; the file carries no symbols or debugging information.
  target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup -Wl,--gc-sections -s)
  set_target_properties(${target} PROPERTIES
    PREFIX ""
    SUFFIX ".DLL"
    # Nothing links against these modules; they are loaded by path.
    ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()
