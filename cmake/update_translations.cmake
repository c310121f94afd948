# Brings each .ts file up to date with the texts marked in src/, as
# `lupdate SOURCES -ts FILE...` does, but replaces each file whole: lupdate
# empties a .ts before it writes it, and a build's lrelease or
# test_translations reading it meanwhile would find it empty or cut short.
# The new files are made beside the old ones, so that the rename is atomic.
#   cmake -DLUPDATE=... -DSOURCES=... -DTS_FILES=a.ts;b.ts -P update_translations.cmake
foreach(ts IN LISTS TS_FILES)
    get_filename_component(dir ${ts} DIRECTORY)
    get_filename_component(name ${ts} NAME)
    set(staged ${dir}/.new/${name})
    file(MAKE_DIRECTORY ${dir}/.new)
    if(EXISTS ${ts})
        file(COPY_FILE ${ts} ${staged})
    endif()
    list(APPEND staged_files ${staged})
endforeach()
execute_process(COMMAND ${LUPDATE} -no-obsolete -locations none ${SOURCES} -ts ${staged_files}
                COMMAND_ERROR_IS_FATAL ANY)
foreach(ts IN LISTS TS_FILES)
    get_filename_component(dir ${ts} DIRECTORY)
    get_filename_component(name ${ts} NAME)
    file(RENAME ${dir}/.new/${name} ${ts})
    file(REMOVE ${dir}/.new)
endforeach()
