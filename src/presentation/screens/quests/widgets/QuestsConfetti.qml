import QtQuick
import QtQuick.Particles
import QtQuick.Shapes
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

    // The outline of a star inside a square of `w`: outer points on the circle of w / 2, inner
    // ones on a circle 2.5 times smaller.
    function starPoints(w) {
        const a = w / 2
        const points = [Qt.point(w, a)]
        const step = 2 * Math.PI / 5
        for (let t = 0; t < 2 * Math.PI - 1e-9; t += step) {
            points.push(Qt.point(a + a * Math.cos(t), a + a * Math.sin(t)))
            points.push(Qt.point(a + a / 2.5 * Math.cos(t + Math.PI / 5),
                                 a + a / 2.5 * Math.sin(t + Math.PI / 5)))
        }
        points.push(Qt.point(w, a))
        return points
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
        delegate: Shape {
            readonly property var colors: ["#FF013369", "#FFFDFDFD", "#FFFF0633"]
            readonly property real side: 20 + Math.random() * 15
            width: side
            height: 10 + Math.random() * (side - 10)
            rotation: Math.random() * 360

            ShapePath {
                strokeWidth: -1
                fillColor: colors[Math.floor(Math.random() * 3)]
                PathPolyline {
                    path: confetti.starPoints(side)
                }
            }
        }
    }
}
