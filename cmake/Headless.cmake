# quendrel_headless(<target>)
# Forces base/HeadlessGuard.h into every source of <target>: its build stops when Qt Widgets or
# Qt Print Support reaches it, by linking or by including one of their headers.
function(quendrel_headless target)
  target_compile_options(${target} PRIVATE "SHELL:-include ${PROJECT_SOURCE_DIR}/base/HeadlessGuard.h")
endfunction()
