# kestrow_keep_debug_file(TARGET): beside the program the build makes PROGRAM.debug, its debug
# information and symbols, which the program names (a debug link), so that the packages can
# ship it stripped and a debugger still finds what it needs in the build.
function(kestrow_keep_debug_file target)
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_OBJCOPY} --only-keep-debug $<TARGET_FILE:${target}>
            $<TARGET_FILE:${target}>.debug
    COMMAND ${CMAKE_OBJCOPY} --add-gnu-debuglink=$<TARGET_FILE:${target}>.debug
            $<TARGET_FILE:${target}>
    VERBATIM)
endfunction()
