<?xml version="1.0" encoding="UTF-8"?>
<!--
  The body of a graph or number-axis task (TASK with GRAPH or AXIS, the
  controls' own texts inside), mode "graph": number, title, condition and the
  link that opens it in Curvance: "sendTask,Curvance,<task id>" for a graph
  on the coordinate plane, "sendTask,NumAxis,<task id>" for the number axis;
  with $teacher also the link to the pupils' task list
  ("sendTask,AddToPupils,<task id>"). The including sheet brings
  taskparts.xslt (the condition) and the class "given".
-->
<xsl:stylesheet version="1.0" xmlns:xsl="http://www.w3.org/1999/XSL/Transform">
  <xsl:template match="TASK" mode="graph">
    <xsl:param name="teacher" select="false()"/>
    <h1 notes="true">Завдання <xsl:value-of select="@num"/>. <xsl:value-of select="@title"/></h1>
    <p class="condition" notes="true"><xsl:apply-templates select="CONDITION/TEXT" mode="condition"/></p>
    <xsl:choose>
      <xsl:when test="AXIS">
        <p class="open" notes="true"><a href="sendTask,NumAxis,{@id}">Позначити на числовій прямій</a></p>
      </xsl:when>
      <xsl:otherwise>
        <!-- A page Curvance saved records in @given how many of the
             constructions the task gave (the rest are the pupil's own); a
             page without it, or whose record is no whole number, gives
             them all, and a record past them counts them all. -->
        <xsl:variable name="built" select="count(GRAPH/*/*)"/>
        <xsl:variable name="record" select="normalize-space(@given)"/>
        <xsl:variable name="given">
          <xsl:choose>
            <xsl:when test="$record != '' and translate($record, '0123456789', '') = ''
                            and number($record) &lt; $built">
              <xsl:value-of select="number($record)"/>
            </xsl:when>
            <xsl:otherwise><xsl:value-of select="$built"/></xsl:otherwise>
          </xsl:choose>
        </xsl:variable>
        <xsl:if test="number($given) &gt; 0">
          <p class="given" notes="true">Дано побудов на площині: <xsl:value-of select="$given"/>.</p>
        </xsl:if>
        <p class="open" notes="true"><a href="sendTask,Curvance,{@id}">Виконати побудову на координатній площині</a></p>
      </xsl:otherwise>
    </xsl:choose>
    <xsl:if test="$teacher">
      <p class="open" notes="true"><a href="sendTask,AddToPupils,{@id}">Задати учням</a></p>
    </xsl:if>
  </xsl:template>
</xsl:stylesheet>
