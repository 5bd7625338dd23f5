# The sanitizer build stops at the first finding, so a test run that passes is clean.
if(OSZIBEL_SANITIZE)
    set(_oszibel_sanitizers
        -fsanitize=address,undefined,float-divide-by-zero,float-cast-overflow
        -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${_oszibel_sanitizers})
    add_link_options(${_oszibel_sanitizers})
endif()
