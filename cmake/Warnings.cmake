# Every target links oszibel_warnings PRIVATE, so one place decides how strict the build is
# and no library passes its flags on to another.
# No -ffast-math or relatives: the curve arithmetic relies on IEEE behaviour.
add_library(oszibel_warnings INTERFACE)
target_compile_options(oszibel_warnings INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wconversion -Wsign-conversion
    -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual -Wcast-align
    -Wdouble-promotion -Wformat=2 -Wimplicit-fallthrough)
# The test builds turn warnings into errors so that none creeps in; a user's or a
# distribution's build with another compiler must not fail over a new warning.
if(OSZIBEL_WERROR)
    target_compile_options(oszibel_warnings INTERFACE -Werror)
endif()
