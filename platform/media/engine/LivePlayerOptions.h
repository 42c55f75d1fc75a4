#pragma once

namespace kit {

// Options a player is made with.
struct LivePlayerOptions {
    // Seconds without a media packet (also while connecting) after which the
    // play ends with a timeout error.
    double packetTimeout = 30.0;
    // Keep playing while the application is hidden or suspended; otherwise
    // the player pauses then and resumes when the application is back.
    bool playInBackground = false;
    // Decode and play the sound when the machine has an audio output.
    bool playAudio = true;
    // How much undecoded video may wait in the player before it skips ahead
    // to the newest key frame, in seconds.
    double maxQueuedVideo = 1.0;
};

} // namespace kit
