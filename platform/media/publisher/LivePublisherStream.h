#pragma once

#include <QJsonObject>
#include <QString>

namespace kit {

// Where a session publishes to, built from a stream description dictionary:
// {"id", "title", "hub", "publishKey", "publishSecurity", "profiles",
//  "hosts": {"publish": {"rtmp"}, "play": {"rtmp", ...}, ...}}.
// The publish address is rtmp://<publish host>/<hub>/<title>?key=<publish key>.
class LivePublisherStream {
public:
    LivePublisherStream() = default;
    static LivePublisherStream fromJsonDictionary(const QJsonObject& dictionary);

    QJsonObject dictionary() const { return dictionary_; }
    QString streamId() const;
    QString title() const;
    QString hub() const;
    QString publishSecurity() const;
    QString publishHost() const;
    QString playHost() const;

    // A description lacking the publish host, hub, title or publish key, or
    // whose parts would change the address's structure (separators, blanks),
    // cannot be published to.
    bool isValid() const;
    // Empty when not valid. Holds the publish key: never log it.
    QString publishUrl() const;
    // The address with the key masked, for log lines.
    QString redactedPublishUrl() const;

private:
    QString publishKey() const;

    QJsonObject dictionary_;
};

} // namespace kit
