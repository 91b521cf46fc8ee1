import QtQuick
import QtQuick.Particles
import VoveZaz

// A burst of five-pointed stars in the brand colours, 2 s after a prize arrives (whatever the
// prize), emitting for 3 s in every direction from its place.
Item {
    id: confetti
    objectName: "questsConfetti"

    readonly property var prize: QuestsCubit.state.dailyPrize
    property bool hadPrize: !!prize
    readonly property bool emitting: emitter.enabled

    width: 1
    height: 1

    onPrizeChanged: {
        const has = !!prize
        if (has && !hadPrize)
            delay.restart()
        hadPrize = has
    }

    Timer {
        id: delay
        interval: 2000
        onTriggered: {
            system.running = true
            emitter.enabled = true
            stop.restart()
        }
    }

    Timer {
        id: stop
        interval: 3000
        onTriggered: {
            emitter.enabled = false
            rest.restart()
        }
    }

    // The system stands still once the last star is gone, so nothing ticks in between.
    Timer {
        id: rest
        interval: 3000
        onTriggered: system.running = false
    }

    ParticleSystem {
        id: system
        anchors.centerIn: parent
        width: 1
        height: 1
        running: false
    }

    Emitter {
        id: emitter
        objectName: "questsConfettiEmitter"
        system: system
        anchors.centerIn: parent
        width: 1
        height: 1
        enabled: false
        emitRate: 90
        lifeSpan: 2600
        lifeSpanVariation: 400
        velocity: AngleDirection {
            angleVariation: 180
            magnitude: 720
            magnitudeVariation: 450
        }
    }

    Gravity {
        system: system
        angle: 90
        magnitude: 36
    }

    Friction {
        system: system
        factor: 3
    }

    ItemParticle {
        system: system
        fade: false
        // Pictures rather than path shapes: a shape escapes the page's clipping under the
        // software renderer and would draw over the window's top row.
        delegate: Image {
            readonly property var colors: ["#FF013369", "#FFFDFDFD", "#FFFF0633"]
            readonly property real side: 20 + Math.random() * 15
            width: side
            height: 10 + Math.random() * (side - 10)
            rotation: Math.random() * 360
            sourceSize.width: 36
            sourceSize.height: 36
            fillMode: Image.Stretch
            source: AppTheme.tintedIconSource("assets/icons/star_red.svg",
                                              colors[Math.floor(Math.random() * 3)])
        }
    }
}
