#!/usr/bin/env python3
"""Writes the level scenes assets/scenes/Level2.json ... Level12.json from the table in
level_table.py (Level1, the first level, is written by hand).

Each level is a track of straight splines joined at gentle turns, a crowd, pickups, lanes of
cars and the finish. Positions along the track are given as distances from the track's start;
the script turns them into world places and the track's heading there, so a lane stands across
the road wherever it is put.

Kinds of lane:
  lane    a car on its own cycle from the level's first frame (CarMover)
  ambush  a car that waits at the road side until the crowd's leader comes near its lane, then
          runs its cycle (CarMover + ApproachStart); `hit` says where a crowd that runs on
          meets it: that far behind the leader (0: the leader itself)

Run it from the repository root: python3 tools/levels/make_levels.py
"""
import json
import math
import os
import sys

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCENES = os.path.join(ROOT, "assets", "scenes")

PICKUPS = {"chicks": "PickupChicks", "pigs": "PickupPigs", "cows": "PickupCows",
           "flock": "PickupChicksFlock"}


def r2(x):
    return round(x + 0.0, 2)


class Track:
    """Straight pieces: (length, turn in degrees before the piece)."""

    def __init__(self, pieces):
        self.points = [(0.0, 0.0)]
        self.headings = []
        heading = 0.0
        x, z = 0.0, 0.0
        for length, turn in pieces:
            heading += turn
            a = math.radians(heading)
            x += math.sin(a) * length
            z += math.cos(a) * length
            self.points.append((x, z))
            self.headings.append(heading)
        self.lengths = [l for l, _ in pieces]

    def at(self, s):
        """World (x, z) and heading (degrees) at distance s along the track."""
        for i, length in enumerate(self.lengths):
            if s <= length or i == len(self.lengths) - 1:
                x0, z0 = self.points[i]
                a = math.radians(self.headings[i])
                return x0 + math.sin(a) * s, z0 + math.cos(a) * s, self.headings[i]
            s -= length
        raise AssertionError

    def length(self):
        return sum(self.lengths)


def mark(name, offset, width, color, dashed=False):
    gen = {"type": "TrackMeshGenerator", "firstSpline": "s1", "width": width, "offset": offset,
           "height": 0.02}
    if dashed:
        gen["dashLength"] = 2.5
        gen["gapLength"] = 3.5
    return {"name": name, "components": [gen, {"type": "MeshRenderer", "mesh": "Custom",
                                               "color": color}]}


def track_object(track):
    children = [
        mark("EdgeLeft", -4.55, 0.35, [0.93, 0.93, 0.9, 1]),
        mark("EdgeRight", 4.55, 0.35, [0.93, 0.93, 0.9, 1]),
        mark("LaneMarkLeft", -1.7, 0.22, [0.85, 0.85, 0.8, 1], True),
        mark("LaneMarkRight", 1.7, 0.22, [0.85, 0.85, 0.8, 1], True),
    ]
    n = len(track.lengths)
    for i in range(n):
        (x0, z0), (x1, z1) = track.points[i], track.points[i + 1]
        spline = {"type": "Spline", "points": [[r2(x0), 0, r2(z0)], [r2(x1), 0, r2(z1)]]}
        if i + 1 < n:
            spline["nextSpline"] = f"s{i + 2}"
        children.append({"id": f"s{i + 1}", "name": f"Spline{i + 1}", "components": [spline]})
    return {
        "id": "track", "name": "Track",
        "components": [
            {"type": "Level", "startSpline": "s1", "generator": "track"},
            {"type": "TrackMeshGenerator", "firstSpline": "s1", "width": 10},
            {"type": "MeshRenderer", "mesh": "Custom", "color": [0.34, 0.35, 0.38, 1]},
        ],
        "children": children,
    }


def crowd_object(speed, members, skin):
    return {
        "id": "crowd", "name": "Crowd", "tag": "Player",
        "position": [0, 0, 12], "rotation": [0, 0, 0],
        "components": [
            {"type": "SplineFollower", "spline": "s1", "position": 12, "endBehaviour": "NextSpline"},
            {"type": "SphereCollider", "isTrigger": True, "radius": 1, "layerMask": 1},
            {"type": "Rigidbody", "isKinematic": True},
            {"type": "CrowdSpotGenerator"},
            {"type": "PlayerSplineController", "moveSpeed": speed, "playerCollider": "crowd",
             "flockContainer": "flock", "vCamera": "vcam", "splineController": "crowd",
             "spotGenerator": "crowd"},
        ],
        "children": [{
            "id": "flock", "name": "Flock",
            "components": [{"type": "PlayerSkinSelector", "_animalType": skin,
                            "_animalTemplates": ["Chick", "Pig", "Cow"],
                            "_parentTransform": "flock"}],
            "children": [{"template": t, "position": [0, 0, -1.5 * i]}
                         for i, t in enumerate(members)],
        }],
    }


def placed(track, s, side=0.0):
    x, z, h = track.at(s)
    a = math.radians(h)
    # The track's right is (cos h, 0, -sin h).
    x += math.cos(a) * side
    z -= math.sin(a) * side
    return [r2(x), 0, r2(z)], [0, r2(h), 0]


def lane_object(track, n, item, speed):
    pos, rot = placed(track, item["s"])
    span = item.get("span", 14)
    left_to_right = item.get("dir", 1) > 0
    mover = {"type": "CarMover",
             "from": [-span if left_to_right else span, 0, 0],
             "to": [span if left_to_right else -span, 0, 0],
             "travelTime": item["travel"], "waitTime": item["wait"],
             "phase": item.get("phase", 0), "pingPong": item.get("pingPong", False)}
    if item["kind"] == "ambush":
        # Held at the start of its way: let go, it drives off at once.
        mover["phase"] = item["wait"]
    components = [mover]
    if item["kind"] == "ambush":
        # `hit`: how far behind the leader the car's middle crosses the road's centre line
        # when the crowd runs on at its run speed (the car's middle is there travel / 2
        # seconds after it sets off, halfway along its way).
        delay = item.get("delay", 0)
        distance = speed * (delay + item["travel"] / 2) - item["hit"]
        components.append({"type": "ApproachStart", "distance": r2(distance), "delay": delay})
    cars = item.get("cars", ["Car"])
    gap = item.get("gap", 5.0)
    children = []
    for k, car in enumerate(cars):
        child = {"template": car}
        if k:
            # A convoy: the lane object turns to face the way it goes, so the cars behind
            # the first trail along its local -z.
            child["position"] = [0, 0, -gap * k]
        children.append(child)
    name = ("Ambush" if item["kind"] == "ambush" else "Lane") + str(n)
    return {"name": name, "position": pos, "rotation": rot, "components": components,
            "children": children}


def hint_object(n):
    return {
        "name": "LevelHint",
        "components": [{"type": "GameState", "states": [
            {"name": "Main"}, {"name": "Play", "defaultState": "hint"}, {"name": "GameOver"},
            {"name": "LevelCompleted"}]}],
        "children": [{
            "id": "hint", "name": "Hint", "active": False,
            "components": [
                {"type": "UIRect", "anchorMin": [0.06, 0.7], "anchorMax": [0.94, 0.77]},
                {"type": "Text", "fontSize": 54, "alignment": "MiddleCenter",
                 "raycastTarget": False},
                {"type": "LocalizedUIText", "localisedText": {"localisationID": f"hint_level{n}"}},
            ],
        }],
    }


def level(n, spec):
    track = Track(spec["track"])
    objects = [{"template": t} for t in ("Analytics", "LevelSession", "GameScreens",
                                         "TutorialHand", "Sun", "MainCamera")]
    objects.append({"template": "FollowCamera", "id": "vcam"})
    objects.append({"template": "Ground"})
    objects.append(track_object(track))
    objects.append(crowd_object(spec["speed"], spec["members"], spec["skin"]))
    lanes = 0
    for item in sorted(spec["items"], key=lambda i: i["s"]):
        if item["kind"] in PICKUPS:
            pos, rot = placed(track, item["s"])
            objects.append({"template": PICKUPS[item["kind"]], "position": pos, "rotation": rot})
        else:
            lanes += 1
            objects.append(lane_object(track, lanes, item, spec["speed"]))
    end = track.length()
    pos, rot = placed(track, end - 36)
    objects.append({"template": "Finish", "position": pos, "rotation": rot})
    pos, rot = placed(track, end - 26)
    objects.append({"template": "Collector", "position": pos, "rotation": rot})
    objects.append(hint_object(n))
    return {"objects": objects}


def dumps(value, indent=0):
    """JSON with objects and lists one item a line, except lists of numbers and short objects
    of plain values, which stay on one line (as the hand-written scene files have them)."""
    flat = json.dumps(value, ensure_ascii=False)
    plain = isinstance(value, list) and all(not isinstance(v, (dict, list)) for v in value)
    short = isinstance(value, dict) and len(flat) + indent <= 96 and all(
        not isinstance(v, dict) for v in value.values())
    if not isinstance(value, (dict, list)) or plain or short or not value:
        return flat.replace("{", "{ ", 1)[:-1] + " }" if short and flat != "{}" else flat
    pad = " " * (indent + 2)
    if isinstance(value, list):
        items = [pad + dumps(v, indent + 2) for v in value]
        return "[\n" + ",\n".join(items) + "\n" + " " * indent + "]"
    items = [pad + json.dumps(k) + ": " + dumps(v, indent + 2) for k, v in value.items()]
    return "{\n" + ",\n".join(items) + "\n" + " " * indent + "}"


def main():
    sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
    from level_table import LEVELS
    only = set(sys.argv[1:])
    for n, spec in enumerate(LEVELS, start=1):
        name = f"Level{n}"
        if spec is None or (only and name not in only):
            continue
        with open(os.path.join(SCENES, name + ".json"), "w") as f:
            f.write(dumps(level(n, spec)) + "\n")


if __name__ == "__main__":
    main()
