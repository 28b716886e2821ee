"""The enemies' bodies and clips (art/models/characters/*.py call these), built with vtchar.

Soldiers hold the rifle in both hands from the hip; zombies reach forward. Walk and run cycles
are keyed so that the foot on the ground moves back at the pace the clip is made for
(WALK_SPEED, RUN_SPEED in m/s for a 1.8 m figure): the game plays them at speed / pace.
"""
import math

import vtchar

# A stride of two steps per cycle; the leg swings +-A about the hip, so one step covers
# 2 L sin A of ground with the leg L long (hip to ankle of a 1.8 m figure).
LEG = 0.82


def _swing(speed, cycle, leg):
    step = speed * cycle / 2
    return math.degrees(math.asin(min(step / (2 * leg), 0.95)))


def _gait(cycle, speed, leg, lean=0.0, knee=40.0, extra=None):
    """Keys of a walk or run, a step per half cycle (the left foot planted first). The planted leg
    stays straight and swings from in front to behind so that its foot moves back at `speed`
    evenly (its angle an arcsine of time), the hips sinking by what its slant lowers them; the
    other leg swings forward with the knee bent, both feet kept level. Played with linear keys
    the planted foot keeps its place within a centimetre or two."""
    a = math.radians(_swing(speed, cycle, leg))
    # A key on every frame (a step is a whole number of frames), so that the keys' times are exact.
    keys_per_step = round(cycle * vtchar.FPS / 2)
    assert abs(keys_per_step * 2 - cycle * vtchar.FPS) < 1e-6, "a cycle of an even number of frames"
    keys = {}
    for k in range(2 * keys_per_step):
        t = k * cycle / (2 * keys_per_step)
        u = (k % keys_per_step) / keys_per_step
        planted, swinging = ("L", "R") if k < keys_per_step else ("R", "L")
        # Where each foot is before (+1) or behind (-1) the hip, as a share of the step. The
        # planted one goes back evenly; the swinging one leaves and lands at the planted one's
        # pace (a cubic with that slope at both ends), so neither skids as the weight passes.
        x_plant = 1 - 2 * u
        x_swing = -(2 * u**3 - 3 * u**2 + 1) - 2 * (u**3 - 2 * u**2 + u) + (-2 * u**3 + 3 * u**2) - 2 * (u**3 - u**2)
        th = -math.degrees(math.asin(x_plant * math.sin(a)))  # in front (-) to behind (+)
        sw = -math.degrees(math.asin(max(-1.0, min(1.0, x_swing * math.sin(a)))))
        bend = knee * math.sin(math.pi * u)
        key = {f"Thigh.{planted}": (th, 0, 0), f"Shin.{planted}": (0, 0, 0), f"Foot.{planted}": (-th, 0, 0),
               f"Thigh.{swinging}": (sw - bend * 0.5, 0, 0), f"Shin.{swinging}": (bend, 0, 0),
               f"Foot.{swinging}": (-sw - bend * 0.5, 0, 0),
               "root": (0, -leg * (1 - math.cos(math.radians(th))), 0)}
        side = math.cos(2 * math.pi * t / cycle)
        key["Spine"] = (lean, 4 * side, 0)
        key["Chest"] = (lean * 0.5, -6 * side, 0)
        if extra:
            key.update(extra(side))
        keys[t] = key
    return keys


SOLDIER_WALK = 1.5   # m/s, patrol
SOLDIER_RUN = 3.5    # m/s, chase
ZOMBIE_WALK = 1.0
ZOMBIE_RUN = 2.8


def soldier(c, sniper=False):
    P = c._p
    mat_cloth = "ghillie green" if sniper else "uniform olive"
    # Legs and boots.
    for side in ("L", "R"):
        c.limb(f"Thigh.{side}", c.head(f"Thigh.{side}"), c.tail(f"Thigh.{side}"), 0.17, 0.19, 0.14, 0.15,
               mat=mat_cloth)
        c.limb(f"Shin.{side}", c.head(f"Shin.{side}"), c.tail(f"Shin.{side}"), 0.13, 0.14, 0.11, 0.12,
               mat=mat_cloth)
        x = c.head(f"Foot.{side}")[0]
        c.block(f"Foot.{side}", (x, 0.05 * c.s, 0.05 * c.s), (0.13, 0.1, 0.28), "boots")
    # Pelvis, belly, chest with the vest.
    c.block("Hips", P(0, 0.95, 0), (0.36, 0.2, 0.22), mat_cloth)
    c.block("Hips", P(0, 1.01, 0.005), (0.38, 0.06, 0.24), "webbing khaki")
    c.block("Spine", P(0, 1.14, 0), (0.34, 0.2, 0.21), mat_cloth)
    c.block("Chest", P(0, 1.31, 0), (0.42, 0.22, 0.24), mat_cloth, taper=(1.08, 1.0))
    if not sniper:
        c.block("Chest", P(0, 1.25, 0.01), (0.4, 0.26, 0.27), "webbing khaki")
        for x in (-0.11, 0.0, 0.11):
            c.block("Spine", P(x, 1.13, 0.12), (0.09, 0.11, 0.05), "webbing khaki")
    # Neck and head with a face of planes.
    c.limb("Neck", c.head("Neck"), c.tail("Neck"), 0.1, 0.1, mat="skin")
    head = c.head("Head")
    hc = (0, 1.602 * c.s, 0.0)
    c.block("Head", hc, (0.2, 0.25, 0.23), "skin", taper=(0.95, 0.9))
    c.block("Head", (0, hc[1] - 0.07, 0.11), (0.13, 0.06, 0.03), "skin")  # jaw
    c.block("Head", (0, hc[1] + 0.0, 0.12), (0.16, 0.03, 0.02), "hood shadow")  # brow shadow
    if sniper:
        # Ghillie hood: a loose, shaggy cowl over the head and shoulders, wider than a helmet,
        # with strips hanging round the head and down the back (a ragged outline at range).
        # The hood and the cape are of pale dry straw over the dark green suit: at 40 m the sniper is
        # a light, bulky head and shoulders on a dark body, where the rifleman is dark olive with a
        # helmet's flat brim.
        c.ball("Head", (0, hc[1] + 0.07, -0.03), (0.29, 0.24, 0.29), "ghillie straw", segments=8)
        c.block("Head", (0, hc[1] - 0.02, -0.13), (0.4, 0.3, 0.16), "ghillie straw", taper=(0.7, 0.8))
        for i in range(8):
            ang = math.radians(-120 + i * 34)
            x, z = 0.22 * math.sin(ang), 0.22 * math.cos(ang) - 0.03
            c.block("Head", (x * 1.15, hc[1] - 0.07, z), (0.09, 0.3, 0.03), "ghillie straw" if i % 2 else "ghillie light",
                    turn=(0, math.degrees(ang), 0))
        c.block("Chest", P(0, 1.39, -0.02), (0.76, 0.14, 0.4), "ghillie straw")
        for i, (x, z) in enumerate(((-0.22, 0.05), (0.22, 0.05), (-0.14, -0.15), (0.14, -0.15), (0, -0.16),
                                    (-0.24, -0.06), (0.24, -0.06))):
            c.block("Chest", P(x * 1.25, 1.2, z), (0.15, 0.44, 0.05), "ghillie straw" if i % 2 else "ghillie light",
                    turn=(0, 30 * i, 0))
        for i, x in enumerate((-0.12, 0.0, 0.12)):
            c.block("Spine", P(x, 1.0, -0.13), (0.1, 0.3, 0.04), "ghillie green" if i % 2 else "ghillie light")
    else:
        # Helmet: a dome with a rim.
        # Wider than the head all round, so that its dome and brim read at range.
        c.ball("Head", (0, hc[1] + 0.065, -0.005), (0.17, 0.13, 0.18), "helmet", segments=10)
        c.limb("Head", (0, hc[1] + 0.025, -0.01), (0, hc[1] + 0.05, -0.01), 0.38, 0.40, mat="helmet", sides=10)
    # Arms.
    for side in ("L", "R"):
        c.limb(f"UpperArm.{side}", c.head(f"UpperArm.{side}"), c.tail(f"UpperArm.{side}"), 0.12, 0.12, 0.1, 0.1,
               mat=mat_cloth)
        c.limb(f"Forearm.{side}", c.head(f"Forearm.{side}"), c.tail(f"Forearm.{side}"), 0.1, 0.1, 0.085, 0.085,
               mat=mat_cloth)
        h = c.head(f"Hand.{side}")
        c.block(f"Hand.{side}", (h[0], h[1], h[2] + 0.03), (0.08, 0.1, 0.1), "skin")
        c.block(f"Shoulder.{side}", P(0.17 * (1 if side == "R" else -1), 1.37, 0), (0.14, 0.1, 0.16),
                "webbing khaki" if not sniper else "ghillie straw")
    # The rifle in the right hand, level and forward; the left hand holds its fore-end.
    h = c.head("Hand.R")
    y = h[1] + 0.04
    x = h[0] - 0.05
    long = 1.7 if sniper else 1.0
    back = h[2] - 0.3
    front = h[2] + 0.5 * long + 0.15
    c.block("Hand.R", (x, y, (back + h[2]) / 2), (0.05, 0.1, h[2] - back), "walnut" if sniper else "polymer black",
            taper=(1.0, 1.0))
    c.block("Hand.R", (x, y + 0.01, h[2] + 0.12), (0.06, 0.08, 0.3), "dark steel")
    c.block("Hand.R", (x, y - 0.04, h[2] + 0.0), (0.04, 0.1, 0.05), "polymer black", turn=(15, 0, 0))  # grip
    if not sniper:
        c.block("Hand.R", (x, y - 0.08, h[2] + 0.16), (0.035, 0.16, 0.06), "dark steel", turn=(-12, 0, 0))  # mag
    c.limb("Hand.R", (x, y + 0.02, h[2] + 0.27), (x, y + 0.02, front), 0.025, 0.025, mat="dark steel", sides=6)
    if sniper:
        c.limb("Hand.R", (x, y + 0.08, h[2] + 0.0), (x, y + 0.08, h[2] + 0.3), 0.05, 0.05, mat="blued", sides=8)
    muzzle = (x, y + 0.02, front)
    c.add_bone("Muzzle", muzzle, (muzzle[0], muzzle[1], muzzle[2] + 0.05), "Hand.R")
    return muzzle


def soldier_clips(c):
    c.clip("idle", 2.0, {0.0: {"Chest": (0, 0, 0), "Head": (0, 0, 0)},
                         1.0: {"Chest": (-2, 0, 0), "Head": (2, 3, 0), "root": (0, 0.005, 0)}})
    c.clip("walk", 1.0, _gait(1.0, SOLDIER_WALK * c.s, LEG * c.s, lean=3), smooth=False)
    c.clip("run", 0.6, _gait(0.6, SOLDIER_RUN * c.s, LEG * c.s, lean=12, knee=70), smooth=False)
    crouch = {"root": (0, -0.38 * c.s, -0.05), "Hips": (10, 0, 0), "Thigh.L": (-95, 0, 0), "Thigh.R": (-60, 0, 10),
              "Shin.L": (95, 0, 0), "Shin.R": (140, 0, 0), "Foot.L": (-10, 0, 0), "Foot.R": (-70, 0, 0),
              "Spine": (10, 0, 0), "Chest": (-10, 0, 0)}
    c.clip("crouch", 1.0, {0.0: crouch, 0.5: dict(crouch, Chest=(-12, 0, 0))})
    aim = {"UpperArm.R": (-35, 0, 0), "Forearm.R": (35, 0, 0), "UpperArm.L": (-35, 0, 0), "Forearm.L": (35, 0, 0),
           "Chest": (0, 10, 0), "Head": (5, -10, 0), "Thigh.L": (-8, 0, 0), "Thigh.R": (6, 0, 0)}
    c.clip("aim", 1.0, {0.0: aim, 0.5: dict(aim, Chest=(-1, 10, 0))})
    kick = dict(aim, Chest=(-7, 10, 0), **{"UpperArm.R": (-42, 0, 0), "UpperArm.L": (-42, 0, 0)})
    c.clip("fire", 0.25, {0.0: aim, 0.033: kick, 0.25: aim}, loop=False, events={"Shot": 0.0})
    c.clip("reload", 2.0, {0.0: {}, 0.3: {"Forearm.R": (-20, 0, 20), "UpperArm.L": (10, 0, -10), "Forearm.L": (30, 0, 0),
                                          "Head": (15, 0, 0)},
                           1.0: {"Forearm.R": (-20, 0, 20), "UpperArm.L": (25, 0, -15), "Forearm.L": (-20, 0, 0),
                                 "Head": (15, 0, 0)},
                           1.6: {"Forearm.R": (-20, 0, 20), "UpperArm.L": (10, 0, -10), "Forearm.L": (30, 0, 0)},
                           2.0: {}}, loop=False)
    c.clip("hit_front", 0.5, {0.0: {}, 0.08: {"Spine": (-12, 0, 0), "Chest": (-14, 8, 0), "Head": (-20, 0, 0),
                                              "root": (0, 0, -0.06)}, 0.5: {}}, loop=False,
           events={"Flinch": 0.08})
    c.clip("hit_back", 0.5, {0.0: {}, 0.08: {"Spine": (12, 0, 0), "Chest": (14, -8, 0), "Head": (15, 0, 0),
                                             "root": (0, 0, 0.06)}, 0.5: {}}, loop=False,
           events={"Flinch": 0.08})
    death(c)


def death(c, forward=False):
    """Knees give, then the body falls on its back (on its face when `forward`, the head turned
    aside) and lies still on the ground: the arms and legs end along it, none in the ground."""
    sign = 1 if forward else -1
    if forward:
        arms_l, arms_r = (-85, 0, -10), (-75, 0, 15)
        fore = (0, 0, 0)
        legs = {"Thigh.L": (8, 0, 0), "Thigh.R": (14, 0, -5), "Shin.L": (20, 0, 0), "Shin.R": (35, 0, 0)}
        head = (0, 70, 0)
    else:
        arms_l, arms_r = (25, 0, -45), (30, 0, 40)
        fore = (60, 0, 0)
        legs = {"Thigh.L": (-12, 0, 0), "Thigh.R": (-22, 0, 5), "Shin.L": (8, 0, 0), "Shin.R": (18, 0, 0)}
        head = (-5, 25, 0)
    lying = {"Hips": (sign * 90, 0, 5), "Head": head, "UpperArm.L": arms_l, "UpperArm.R": arms_r,
             "Forearm.L": fore, "Forearm.R": fore, **legs, "root": (0, -0.8 * c.s, sign * 0.45 * c.s)}
    c.clip("death", 1.2, {
        0.0: {},
        0.25: {"Spine": (sign * 10, 0, 0), "Head": (sign * 20, 0, 0), "Shin.L": (50, 0, 0), "Shin.R": (40, 0, 0),
               "Thigh.L": (-40, 0, 0), "Thigh.R": (-30, 0, 0), "root": (0, -0.25 * c.s, 0)},
        0.55: {"Hips": (sign * 45, 0, 5), "Spine": (sign * 10, 0, 0), "Head": (sign * 10, 0, 0),
               "Thigh.L": (-50, 0, 0), "Thigh.R": (-35, 0, 0), "Shin.L": (60, 0, 0), "Shin.R": (40, 0, 0),
               "UpperArm.L": (arms_l[0] * 0.5, 0, arms_l[2] * 0.5), "UpperArm.R": (arms_r[0] * 0.5, 0, arms_r[2] * 0.5),
               "root": (0, -0.5 * c.s, sign * 0.2)},
        0.9: lying,
        1.2: lying,
    }, loop=False, ground_from=0.9, events={"BodyDown": 0.9})


def zombie(c, boss=False):
    P = c._p
    skin = "bruised skin" if boss else "sick skin"
    cloth = "torn cloth"
    for side in ("L", "R"):
        c.limb(f"Thigh.{side}", c.head(f"Thigh.{side}"), c.tail(f"Thigh.{side}"), 0.17, 0.18, 0.13, 0.14, mat=cloth)
        c.limb(f"Shin.{side}", c.head(f"Shin.{side}"), c.tail(f"Shin.{side}"), 0.11, 0.12, 0.1, 0.1,
               mat=skin if side == "L" else cloth)
        x = c.head(f"Foot.{side}")[0]
        c.block(f"Foot.{side}", (x, 0.045 * c.s, 0.05 * c.s), (0.12, 0.09, 0.26),
                skin if boss else "boots")
    c.block("Hips", P(0, 0.95, 0), (0.34, 0.2, 0.21), cloth)
    c.block("Spine", P(0, 1.14, 0), (0.32, 0.2, 0.2), skin)            # bare belly through the rags
    c.block("Spine", P(0.06, 1.1, 0.02), (0.24, 0.12, 0.22), cloth, turn=(0, 0, 12))
    c.block("Chest", P(0, 1.31, 0), (0.42, 0.22, 0.24), cloth, taper=(1.1, 1.0))
    c.block("Chest", P(-0.08, 1.3, 0.12), (0.12, 0.1, 0.02), "blood")
    c.block("Chest", P(0.12, 1.2, -0.1), (0.1, 0.16, 0.06), cloth, turn=(0, 0, -25))  # a hanging rag
    # The shirt torn into strips round the waist, uneven lengths and angles: a ragged hem.
    for i, (x, z, drop, tilt) in enumerate(((-0.15, 0.09, 0.2, 12), (-0.04, 0.11, 0.13, -8), (0.09, 0.1, 0.24, 6),
                                            (0.17, 0.0, 0.16, -14), (-0.17, -0.05, 0.22, 10), (0.05, -0.11, 0.18, -6))):
        c.block("Spine", P(x, 1.06 - drop / 2, z), (0.08, drop, 0.03), cloth if i % 3 else "blood",
                turn=(0, math.degrees(math.atan2(x, z)), tilt))
    c.limb("Neck", c.head("Neck"), c.tail("Neck"), 0.1, 0.1, mat=skin)
    hc = (0, 1.602 * c.s, 0.0)
    c.block("Head", hc, (0.2, 0.25, 0.23), skin, taper=(0.9, 0.9))
    c.block("Head", (0, hc[1] - 0.09 * c.s, 0.09 * c.s), (0.14, 0.05, 0.06), "hood shadow")  # jaw
    for x in (-0.045, 0.045):
        c.block("Head", (x * c.s, hc[1] + 0.02 * c.s, 0.116 * c.s), (0.04, 0.025, 0.01),
                "boss eyes" if boss else "zombie eyes")
    for side in ("L", "R"):
        c.limb(f"UpperArm.{side}", c.head(f"UpperArm.{side}"), c.tail(f"UpperArm.{side}"), 0.11, 0.11, 0.09, 0.09,
               mat=cloth if side == "R" else skin)
        c.limb(f"Forearm.{side}", c.head(f"Forearm.{side}"), c.tail(f"Forearm.{side}"), 0.09, 0.09, 0.08, 0.08,
               mat=skin)
        h = c.tail(f"Forearm.{side}")
        c.block(f"Hand.{side}", (h[0], h[1], h[2] + 0.05 * c.s), (0.09, 0.05, 0.12), skin)
        c.block(f"Shoulder.{side}", P(0.17 * (1 if side == "R" else -1), 1.37, 0), (0.14, 0.1, 0.16), cloth)
    if boss:
        # Bone spikes out of the back and the shoulders.
        for i, (x, y, z, tx) in enumerate(((0, 1.36, -0.14, -50), (-0.1, 1.26, -0.13, -60), (0.1, 1.26, -0.13, -60),
                                           (0, 1.16, -0.12, -65))):
            c.limb("Chest" if y > 1.2 else "Spine", P(x, y, z), P(x, y + 0.05, z - 0.2), 0.07, 0.07, 0.01, 0.01,
                   mat="bone", sides=4)
        for side, sx in (("L", -1), ("R", 1)):
            c.limb(f"Shoulder.{side}", P(0.18 * sx, 1.42, 0), P(0.26 * sx, 1.58, -0.04), 0.06, 0.06, 0.01, 0.01,
                   mat="bone", sides=4)


def zombie_clips(c, boss=False):
    # Bent well forward from the waist, the head thrust out: a hunched outline at any range.
    hunch = {"Spine": (24, 0, 0), "Chest": (16, 0, 0), "Neck": (-16, 0, 0), "Head": (-16, 8, 0)}

    def hunched(k):
        return {**hunch, **k}

    c.clip("idle", 2.4, {0.0: hunched({"Head": (-12, 12, 6)}), 1.2: hunched({"Head": (-10, -6, -4),
                                                                             "Chest": (14, 0, 0),
                                                                             "root": (0, -0.01, 0)})})
    walk = ZOMBIE_WALK * c.s
    run = ZOMBIE_RUN * c.s

    def lurch(side):
        return {**hunch, "Spine": (26, 0, 6 * side), "UpperArm.L": (-5 * side, 0, 0), "UpperArm.R": (5 * side, 0, 0)}

    c.clip("shamble", 1.2, _gait(1.2, walk, LEG * c.s, lean=18, knee=30, extra=lurch), smooth=False)
    c.clip("run", 0.6, _gait(0.6, run, LEG * c.s, lean=25, knee=65, extra=lambda side: {
        **hunch, "Spine": (26, 0, 0), "UpperArm.L": (-12 * side, 0, 0), "UpperArm.R": (12 * side, 0, 0)}),
        smooth=False)
    c.clip("lunge", 0.8, {0.0: hunched({}),
                          0.25: hunched({"Spine": (5, 0, 0), "UpperArm.L": (30, 0, 0), "UpperArm.R": (30, 0, 0),
                                         "Thigh.L": (-30, 0, 0), "Shin.L": (40, 0, 0), "root": (0, -0.12, -0.05)}),
                          0.45: hunched({"Spine": (30, 0, 0), "UpperArm.L": (-40, 0, 0), "UpperArm.R": (-40, 0, 0),
                                         "Thigh.L": (-45, 0, 0), "Thigh.R": (25, 0, 0), "root": (0, -0.1, 0.4)}),
                          0.8: hunched({"root": (0, 0, 0.0)})}, loop=False, events={"Leap": 0.25})
    c.clip("attack", 0.9, {0.0: hunched({}),
                           0.3: hunched({"UpperArm.R": (-60, 0, 0), "Forearm.R": (-30, 0, 0), "Chest": (-5, 20, 0)}),
                           0.45: hunched({"UpperArm.R": (30, 0, 0), "Forearm.R": (10, 0, 0), "Chest": (25, -25, 0)}),
                           0.9: hunched({})}, loop=False, events={"Strike": 0.45})
    c.clip("hit", 0.5, {0.0: hunched({}), 0.08: hunched({"Spine": (0, 0, 0), "Chest": (-10, 10, 0),
                                                         "Head": (-30, 0, 0), "root": (0, 0, -0.08)}),
                        0.5: hunched({})}, loop=False, events={"Flinch": 0.08})
    death(c, forward=True)
