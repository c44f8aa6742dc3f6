# cmake -DKEY_FILE=<file.pub> -DOUTPUT=<file.cpp> -P EmbedPublicKey.cmake
# Writes the source that builds the program-update public key into the program; the file
# is only rewritten when the key changed.
file(READ "${KEY_FILE}" key)
string(STRIP "${key}" key)
if(NOT key MATCHES "^[A-Za-z0-9+/]+=*$")
    message(FATAL_ERROR "${KEY_FILE} does not hold a base64 public key")
endif()
file(CONFIGURE OUTPUT "${OUTPUT}" CONTENT "// Made by the build from ${KEY_FILE}.
#include \"update/self_update.h\"

namespace wn {

QByteArray UpdatePublicKey()
{
    return QByteArray::fromBase64(\"${key}\");
}

} // namespace wn
" @ONLY)
