# Fails unless the first line of CHANGELOG is the entry of VERSION: "vorlix (VERSION) ...".
file(STRINGS ${CHANGELOG} first_line LIMIT_COUNT 1)
if(NOT first_line MATCHES "^vorlix \\(${VERSION}\\) ")
    message(FATAL_ERROR "${CHANGELOG} begins with \"${first_line}\"; the project version is ${VERSION}: "
        "add an entry for it")
endif()
