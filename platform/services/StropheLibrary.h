#pragma once

#include <strophe.h>

namespace kit {

// libstrophe, the messaging client's XMPP library, opened when the client
// first connects rather than linked: only the customer-service chat uses it,
// and it brings the TLS library with it, so starting the application maps
// and relocates neither. The client calls it through this table alone.
class StropheLibrary {
public:
#define KIT_STROPHE_FUNCTIONS(F)                                                                                     \
    F(initialize)                                                                                                    \
    F(ctx_new) F(ctx_free) F(run_once) F(free)                                                                       \
    F(conn_new) F(conn_release) F(conn_set_flags) F(conn_set_jid) F(conn_set_pass) F(conn_set_sockopt_callback)     \
    F(conn_is_disconnected) F(connect_client) F(disconnect) F(sockopt_cb_keepalive) F(handler_add) F(send)          \
    F(stanza_new) F(stanza_release) F(stanza_add_child) F(stanza_set_name) F(stanza_set_ns) F(stanza_set_to)        \
    F(stanza_get_attribute) F(stanza_get_child_by_name_and_ns) F(stanza_get_from) F(stanza_get_id)                  \
    F(stanza_get_type) F(iq_new) F(presence_new) F(message_new) F(message_get_body) F(message_set_body)

    struct Functions {
#define KIT_STROPHE_POINTER(name) decltype(&::xmpp_##name) name = nullptr;
        KIT_STROPHE_FUNCTIONS(KIT_STROPHE_POINTER)
#undef KIT_STROPHE_POINTER
    };

    // The library's functions, the library opened and initialised on the
    // first call; null (with a warning saying why) when it cannot be opened
    // or lacks one of them.
    static const Functions* functions();

    // The file opened, as the dynamic loader finds it.
    static const char* const kFileName;
};

} // namespace kit
