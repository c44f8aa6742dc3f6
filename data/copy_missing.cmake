# Copies every group file of FROM that TO lacks or that is older than FROM's copy.
file(GLOB groups "${FROM}/*.dat")
foreach(group ${groups})
    get_filename_component(name ${group} NAME)
    if(NOT EXISTS "${TO}/${name}" OR "${group}" IS_NEWER_THAN "${TO}/${name}")
        file(COPY ${group} DESTINATION ${TO})
    endif()
endforeach()
