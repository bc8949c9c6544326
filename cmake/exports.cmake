# plain_stdcall_exports(TARGET): a DLL whose __stdcall functions a 32-bit
# program looks up by their plain names (GetProcAddress "ViewDir"), not by
# the decorated ones the 32-bit compiler gives them ("ViewDir@12"). The
# 64-bit build has one calling convention and no decoration.
function(plain_stdcall_exports target)
  if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4)
    target_link_options(${target} PRIVATE -Wl,--enable-stdcall-fixup -Wl,--kill-at)
  endif()
endfunction()
